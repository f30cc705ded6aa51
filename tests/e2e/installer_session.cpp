#include "tests/e2e/installer_session.h"

#include <shlobj.h>

#include <fstream>
#include <iterator>

#include "tests/e2e/launcher_record.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/flash/fake_flash_registration.h"

namespace e2e {
namespace {

constexpr DWORD kPollMs = 20;
int sessionCount = 0;

// A visible message box of another process, not yet answered.
HWND findOpenBox(HWND exclude) {
    robot::WindowQuery query;
    query.className = "#32770";
    query.exclude = exclude;
    return robot::findWindow(query);
}

HWND findForm() {
    robot::WindowQuery query;
    query.className = "TInstallerForm";
    return robot::findWindow(query);
}

}  // namespace

bool InstallerSession::start(const std::string& installer,
                             const std::vector<std::string>& arguments) {
    recordPath_ = tempFolder() + "session record " + std::to_string(++sessionCount) + ".txt";
    DeleteFileA(recordPath_.c_str());
    std::string command = robot::quoted(robot::windowsPathOf(NRV_LAUNCHER_FIXTURE)) + ' ';
    if (modulesAtNotices) command += "--modules-at-notices ";
    if (!moveInstallerTo.empty())
        command += "--move-installer-to " + robot::quoted(moveInstallerTo) + ' ';
    command += robot::quoted(recordPath_) + ' ' + robot::quoted(installer);
    for (const std::string& argument : arguments) command += ' ' + argument;
    return launcher_.start(command);
}

bool InstallerSession::answerOneBox() {
    HWND box = findOpenBox(nullptr);
    if (!box) return false;
    // The same box again while it goes away: wait for it instead of pressing twice.
    if (box == lastBox_) {
        Sleep(kPollMs);
        return true;
    }
    Sleep(100);  // let the box finish its creation
    SeenBox seen;
    seen.caption = robot::windowText(box);
    seen.text = robot::dialogItemText(box, 0xFFFF);
    const std::vector<robot::ButtonInfo> buttons = robot::buttons(box);
    for (const robot::ButtonInfo& button : buttons) seen.buttons.push_back(button.caption);
    boxes_.push_back(seen);
    lastBox_ = box;
    int id = buttons.empty() ? IDOK : buttons.front().id;
    if (seen.caption == "Confirm") id = confirmAnswer;
    robot::pressButton(box, id);
    robot::waitForWindowGone(box, 10000);
    return true;
}

HWND InstallerSession::waitForForm(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (HWND form = findForm()) {
            // The form comes on screen once its creation has returned.
            Sleep(200);
            return form;
        }
        if (answerOneBox()) continue;
        if (launcher_.id() && WaitForSingleObject(OpenProcess(SYNCHRONIZE, FALSE, launcher_.id()),
                                                  0) == WAIT_OBJECT_0) {
            return nullptr;
        }
        Sleep(kPollMs);
    }
    return nullptr;
}

std::optional<DWORD> InstallerSession::finish(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, launcher_.id());
    while (GetTickCount() - start < timeoutMs) {
        if (!answerOneBox()) {
            if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) break;
        }
    }
    CloseHandle(process);
    ended_ = true;
    return launcher_.waitForExit(5000);
}

std::vector<std::string> InstallerSession::record() const {
    std::vector<std::string> lines = readLines(recordPath_);
    for (std::string& line : lines) line = withoutSender(line);
    return lines;
}

std::vector<std::string> InstallerSession::senders() const {
    std::vector<std::string> result;
    for (const std::string& line : readLines(recordPath_)) {
        if (line.rfind("copydata", 0) == 0) result.push_back(senderOf(line));
    }
    return result;
}

InstallerSession::~InstallerSession() {
    if (!recordPath_.empty()) DeleteFileA(recordPath_.c_str());
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string uninstallValue(const std::string& saverName, const char* value, REGSAM view) {
    const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + saverName;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
        return "<none>";
    }
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, value, nullptr, &type,
                                       reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? buffer : "<none>";
}

void removeInstalledSaver(const std::string& saverName, const std::string& engineName) {
    DeleteFileA((e2e::systemDir() + engineName).c_str());
    DeleteFileA((e2e::nativeSystemDir() + engineName).c_str());
    deleteTree(e2e::vendorDataDir() + saverName);
    RegDeleteKeyA(
        HKEY_LOCAL_MACHINE,
        ("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + saverName).c_str());
}

std::string fakeFlashControlPath() {
    return robot::windowsPathOf(NRV_FAKE_FLASH_CONTROL);
}

std::string fakeFlashInstallerPath() {
    return robot::windowsPathOf(NRV_FAKE_FLASH_INSTALLER);
}

RegisteredFlashPlayer::RegisteredFlashPlayer() {
    ok_ = registerFakeFlashControl(fakeFlashControlPath());
}

RegisteredFlashPlayer::~RegisteredFlashPlayer() {
    unregisterFakeFlashControl();
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    char buffer[4096];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    if (length > 0 && length < sizeof buffer) previous_ = std::string(buffer, length);
    SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableA(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

std::vector<std::uint8_t> smallMovie(std::uint8_t swfVersion) {
    constexpr std::uint32_t kLength = 40;
    std::vector<std::uint8_t> movie = {'F', 'W', 'S', swfVersion};
    for (int i = 0; i < 4; ++i) movie.push_back(static_cast<std::uint8_t>(kLength >> (8 * i)));
    std::uint32_t x = 12345;
    while (movie.size() < kLength) {
        x = x * 1103515245u + 12345u;
        movie.push_back(static_cast<std::uint8_t>((x >> 16) % 11 + 'A'));
    }
    return movie;
}

std::vector<std::string> readLogLines(const std::string& path) {
    std::vector<std::string> lines = readLines(path);
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return lines;
}

}  // namespace e2e
