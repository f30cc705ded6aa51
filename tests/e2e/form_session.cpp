#include "tests/e2e/form_session.h"

#include <shlobj.h>
#include <windows.h>

#include <commctrl.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include "tests/e2e/launcher_record.h"

namespace e2e {


bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string uninstallKeyOf(const std::string& saverName) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + saverName;
}

std::string uninstallValue(HKEY root, const std::string& saverName, const char* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, uninstallKeyOf(saverName).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return "<none>";
    }
    char data[1024] = {};
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const LONG read =
        RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return "<none>";
    return type == REG_SZ ? std::string(data) : "<not a string>";
}

namespace {

bool setKeySecurity(HKEY root, const std::string& path, const char* sddl, bool create) {
    HKEY key = nullptr;
    const LONG opened = create ? RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr)
                               : RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &key);
    if (opened != ERROR_SUCCESS) return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool ok = ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1,
                                                                   &descriptor, nullptr) != FALSE;
    ok = ok && RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    if (descriptor) LocalFree(descriptor);
    RegCloseKey(key);
    return ok;
}

}  // namespace

bool refuseUninstallWrites(HKEY root, const std::string& saverName) {
    return setKeySecurity(root, uninstallKeyOf(saverName), "D:P(A;;KR;;;WD)", true);
}

void removeUninstallKey(HKEY root, const std::string& saverName) {
    const std::string path = uninstallKeyOf(saverName);
    setKeySecurity(root, path, "D:P(A;;KA;;;WD)", false);
    RegDeleteKeyA(root, path.c_str());  // the entry has no sub-keys
}

void removeSaver(const std::string& saverName) {
    deleteTree(vendorDataDir() + saverName);
    for (const std::string& folder : {systemDir(), nativeSystemDir(), windowsDir()}) {
        const std::string engine = folder + saverName + ".scr";
        SetFileAttributesA(engine.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(engine.c_str());
    }
    removeUninstallKey(HKEY_LOCAL_MACHINE, saverName);
    removeUninstallKey(HKEY_CURRENT_USER, saverName);
}

// ---- FormWatcher ----------------------------------------------------------------------------

void FormWatcher::start(HWND status, HWND progress) {
    stop();
    status_ = status;
    progress_ = progress;
    texts_.clear();
    positions_.clear();
    running_ = true;
    textThread_ = std::thread([this] { watchText(); });
    positionThread_ = std::thread([this] { watchPosition(); });
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!texts_.empty() && !positions_.empty()) return;
        }
        Sleep(10);
    }
}

void FormWatcher::stop() {
    running_ = false;
    if (textThread_.joinable()) textThread_.join();
    if (positionThread_.joinable()) positionThread_.join();
}

// The text of another process's window comes from the window manager's copy, without a
// message: it is read even while the installer handles none, so a glance every millisecond
// sees all but the briefest texts.
void FormWatcher::watchText() {
    while (running_ && IsWindow(status_)) {
        char text[512] = {};
        GetWindowTextA(status_, text, sizeof text);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (texts_.empty() || texts_.back() != text) texts_.push_back(text);
        }
        Sleep(1);
    }
}

// The position is answered only where the installer handles messages (its pauses); the text
// shown at that moment goes with it.
void FormWatcher::watchPosition() {
    while (running_ && IsWindow(progress_)) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(progress_, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 20, &answer)) {
            continue;
        }
        char text[512] = {};
        GetWindowTextA(status_, text, sizeof text);
        const int position = static_cast<int>(answer);
        std::lock_guard<std::mutex> lock(mutex_);
        if (positions_.empty() || positions_.back().first != text ||
            positions_.back().second != position) {
            positions_.emplace_back(text, position);
        }
    }
}

std::vector<std::string> FormWatcher::texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::vector<int> FormWatcher::positions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> positions;
    for (const auto& [text, position] : positions_) {
        if (positions.empty() || positions.back() != position) positions.push_back(position);
    }
    return positions;
}

std::vector<int> FormWatcher::positionsWhile(const std::string& shown) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> positions;
    for (const auto& [text, position] : positions_) {
        if (text != shown) continue;
        if (positions.empty() || positions.back() != position) positions.push_back(position);
    }
    return positions;
}

// ---- FormSession ----------------------------------------------------------------------------

FormSession::FormSession() {
    record_ = tempFolder() + "form launcher record.txt";
    DeleteFileA(record_.c_str());
}

FormSession::~FormSession() {
    DeleteFileA(record_.c_str());
}

bool FormSession::start(const std::string& installer, const std::string& arguments) {
    const std::set<std::string> before = workFolderNames();
    std::string command = robot::quoted(robot::windowsPathOf(NRV_LAUNCHER_FIXTURE)) + ' ' +
                          robot::quoted(record_) + ' ' + robot::quoted(installer);
    if (!arguments.empty()) command += ' ' + arguments;
    if (!launcher_.start(command)) {
        ADD_FAILURE() << "cannot start " << command;
        return false;
    }
    robot::WindowQuery query;
    query.className = "TInstallerForm";
    form_ = robot::waitForWindow(query);
    if (!form_) {
        HWND box = robot::findWindow({"#32770", nullptr, 0, nullptr});
        ADD_FAILURE() << "no installer form came"
                      << (box ? ", but a box: " + robot::dialogItemText(box, 0xFFFF) : "");
        return false;
    }
    GetWindowThreadProcessId(form_, &processId_);
    for (const std::string& name : workFolderNames()) {
        if (!before.count(name)) workDir_ = localAppDataDir() + "Norvale\\" + name + "\\";
    }
    if (workDir_.empty()) {
        ADD_FAILURE() << "no work folder appeared";
        return false;
    }
    return true;
}

HWND FormSession::button(const char* caption) const {
    return robot::findChild(form_, "Button", caption);
}

HWND FormSession::statusLine() const {
    return robot::findChild(form_, "Static");
}

HWND FormSession::progressBar() const {
    return robot::findChild(form_, PROGRESS_CLASSA);
}

HWND FormSession::licenceViewer() const {
    return robot::findChild(form_, "RichEdit20A");
}

HWND FormSession::picture() const {
    return robot::findChild(form_, "NrvPicture");
}

std::string FormSession::statusText() const {
    char text[512] = {};
    GetWindowTextA(statusLine(), text, sizeof text);
    return text;
}

int FormSession::progressPosition() const {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(progressBar(), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    return static_cast<int>(answer);
}

HWND FormSession::waitForBox(const char* caption, HWND exclude) const {
    return robot::waitForMessageBox(caption, processId_, exclude);
}

std::vector<std::string> FormSession::finish(DWORD timeoutMs) {
    const std::optional<DWORD> exit = launcher_.waitForExit(timeoutMs);
    EXPECT_TRUE(exit.has_value()) << "the installer did not end";
    std::vector<std::string> lines = readLines(record_);
    for (std::string& line : lines) line = withoutSender(line);
    return lines;
}

std::vector<std::string> recordOf(const std::vector<std::string>& notices) {
    std::vector<std::string> lines;
    for (const std::string& notice : notices) lines.push_back(noticeLine(notice));
    lines.push_back("close msg=1281 wParam=0 lParam=0");
    lines.push_back("exit 0");
    return lines;
}

std::vector<std::pair<int, std::string>> buttonsOf(HWND box) {
    std::vector<std::pair<int, std::string>> list;
    for (const robot::ButtonInfo& b : robot::buttons(box)) list.emplace_back(b.id, b.caption);
    return list;
}

}  // namespace e2e
