// The sample engine's uninstall end to end: the shipping stub installs a package whose engine is
// the shipping sample engine, then the uninstall command the installer registered runs as the
// system's list of programs runs it (from a 64-bit process, so the engine starts from the native
// system folder), its boxes are answered as a user does, and the prefix is compared with its
// state before the install.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/installed_saver.h"
#include "tests/e2e/installer_session.h"
#include "tests/e2e/launcher_record.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/prefix_restore.h"
#include "tests/e2e/prefix_snapshot.h"
#include "tests/e2e/run_ownership.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"

namespace e2e {
namespace {

// The name the sample engine was built for (its saverName), so its "/u" finds this install.
constexpr char kSaver[] = "Sample Starfield";
constexpr char kEngine[] = "Sample Starfield.scr";
constexpr char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr char kPendingValue[] = "PendingFileRenameOperations";

std::string scratchFolder() {
    return robot::windowsPathOf(NRV_SNAPSHOT_SCRATCH) + "\\";
}

std::string sampleEnginePath() {
    return robot::windowsPathOf(NRV_SAMPLE_ENGINE);
}

std::string installerWithSampleEngine() {
    InstallerRecipe recipe;
    recipe.saverName = kSaver;
    recipe.dataFiles = defaultDataFiles();
    Manifest manifest = manifestOf(recipe);
    manifest.slots[kSlotEngine] =
        SlotInput{kEngine, kKindSystem, readBytes(sampleEnginePath()), {}};
    BuildOptions options;
    std::vector<std::uint8_t> installer;
    std::string error;
    EXPECT_TRUE(buildInstaller(manifest, readBytes(NRV_INSTALLER_STUB), installer, error, options))
        << error;
    const std::string path = tempFolder() + "uninstall-test-setup.exe";
    writeBytes(path, installer);
    return path;
}

// The registered command, as a 32-bit process reads the list's entry.
std::string registeredCommand() {
    return uninstallValue(HKEY_LOCAL_MACHINE, kSaver, "UninstallString");
}

bool entryInAnyView() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        if (uninstallValue(HKEY_LOCAL_MACHINE, kSaver, "UninstallString", view) != "<none>") {
            return true;
        }
    }
    return uninstallValue(HKEY_CURRENT_USER, kSaver, "UninstallString") != "<none>";
}

// The files Windows deletes at its next start, from the list MoveFileEx keeps.
std::vector<std::string> pendingDeletes() {
    std::vector<std::string> files;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS) {
        return files;
    }
    std::vector<char> data(64 * 1024);
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegQueryValueExA(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
        // Pairs of source and target; an empty target is a deletion.
        std::vector<std::string> texts;
        for (DWORD i = 0; i < size && data[i] != '\0';) {
            texts.emplace_back(&data[i]);
            i += static_cast<DWORD>(texts.back().size()) + 1;
            if (i < size && data[i] == '\0' && texts.size() % 2 == 1) {
                texts.emplace_back();
                ++i;
            }
        }
        for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
            if (texts[i + 1].empty()) files.push_back(texts[i]);
        }
    }
    RegCloseKey(key);
    return files;
}

void clearPendingDeletes() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE | KEY_WOW64_64KEY,
                      &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, kPendingValue);
        RegCloseKey(key);
    }
}

struct UninstallRun {
    std::vector<SeenBox> boxes;
    std::optional<DWORD> exitCode;
};

// Reads and answers every box of the process until it ends: the question with okAnswer
// (IDOK or IDCANCEL), a report with its OK.
UninstallRun answerUntilEnd(robot::Process& engine, int okAnswer) {
    UninstallRun run;
    HWND last = nullptr;
    // A handle of its own to watch it by: the robot's wait ends the process at its timeout.
    HANDLE watched = OpenProcess(SYNCHRONIZE, FALSE, engine.id());
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000) {
        if (watched && WaitForSingleObject(watched, 50) == WAIT_OBJECT_0) {
            CloseHandle(watched);
            run.exitCode = engine.waitForExit(5000);
            return run;
        }
        robot::WindowQuery query;
        query.className = "#32770";
        query.processId = engine.id();
        query.exclude = last;
        HWND box = robot::findWindow(query);
        if (!box) continue;
        Sleep(100);
        SeenBox seen;
        seen.caption = robot::windowText(box);
        seen.text = robot::messageBoxText(box);
        for (const robot::ButtonInfo& button : robot::buttons(box)) {
            seen.buttons.push_back(button.caption);
        }
        run.boxes.push_back(seen);
        robot::pressButton(box, seen.caption == "Confirm" ? okAnswer : IDOK);
        robot::waitForWindowGone(box, 10000);
        last = box;
    }
    if (watched) CloseHandle(watched);
    engine.waitForExit(0);
    return run;
}

// Runs a command line the way the 64-bit list of programs does: CreateProcess with no program
// name, the command as written, file names as a 64-bit process sees them (system32 is the
// native folder).
UninstallRun runAsTheListDoes(const std::string& command, int okAnswer = IDOK) {
    PVOID redirection = nullptr;
    Wow64DisableWow64FsRedirection(&redirection);
    robot::Process engine;
    const bool started = engine.start(command);
    Wow64RevertWow64FsRedirection(redirection);
    EXPECT_TRUE(started) << command;
    if (!started) return {};
    return answerUntilEnd(engine, okAnswer);
}

// The helper deletes the running engine's file once the engine has ended.
bool waitUntilGone(const std::string& path, DWORD timeoutMs = 20000) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (!pathExists(path)) return true;
        Sleep(100);
    }
    return !pathExists(path);
}

std::string boxesText(const std::vector<SeenBox>& boxes) {
    std::string text;
    for (const SeenBox& box : boxes) text += "\n[" + box.caption + "] " + box.text;
    return text;
}

// The list names files in the system's own form ("\??\C:\...").
bool isHelperCopy(const std::string& listed) {
    const std::string path = listed.rfind("\\??\\", 0) == 0 ? listed.substr(4) : listed;
    const std::string temp = tempFolder();
    return _strnicmp(path.c_str(), temp.c_str(), temp.size()) == 0 &&
           _strnicmp(path.c_str() + temp.size(), "nrv-uninstall-", 14) == 0;
}

class Uninstall : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pathExists(sampleEnginePath())) << sampleEnginePath();
        ASSERT_TRUE(flash_.ok());
        removeSaver(kSaver);
        installer_ = installerWithSampleEngine();
    }
    void TearDown() override {
        removeSaver(kSaver);
        DeleteFileA(installer_.c_str());
        for (const std::string& copy : namesMatching(tempFolder() + "nrv-uninstall-*.exe")) {
            DeleteFileA((tempFolder() + copy).c_str());
        }
        clearPendingDeletes();
    }

    void install() {
        InstallerSession session;
        ASSERT_TRUE(session.start(installer_, {"/q"}));
        const std::optional<DWORD> code = session.finish();
        ASSERT_TRUE(code.has_value());
        ASSERT_EQ(*code, 0u) << boxesText(session.boxes());
        ASSERT_TRUE(pathExists(systemDir() + kEngine));
        ASSERT_TRUE(pathExists(nativeSystemDir() + kEngine));
        ASSERT_EQ(registeredCommand(), systemDirAsWritten() + kEngine + " /u");
    }
    // The command's folder as the installer writes it: the 32-bit process's system folder.
    static std::string systemDirAsWritten() {
        char folder[MAX_PATH] = {};
        GetSystemDirectoryA(folder, MAX_PATH);
        return std::string(folder) + "\\";
    }

    void expectNothingOfTheSaver() {
        EXPECT_TRUE(waitUntilGone(nativeSystemDir() + kEngine)) << "the running engine stayed";
        EXPECT_FALSE(pathExists(systemDir() + kEngine));
        EXPECT_FALSE(pathExists(vendorDataDir() + kSaver));
        EXPECT_FALSE(entryInAnyView());
        // Only the helper's own copy waits for the next start; no file of the saver does, or a
        // reinstall before it would lose its engine then.
        for (const std::string& pending : pendingDeletes()) {
            EXPECT_TRUE(isHelperCopy(pending)) << pending;
        }
    }

    RegisteredFlashPlayer flash_;
    std::string installer_;
};

// What an install and its uninstall may leave between them: the two vendor folders the
// installer makes (never removed, other savers share them), the launcher's record of the
// install, and the helper's copy of the engine with its line in the list of deletions at the
// next start.
std::string unexpectedChanges(const std::vector<PrefixChange>& changes) {
    const OwnedPlaces places = ownedPlacesOfThisPrefix();
    std::string unexpected;
    for (const PrefixChange& change : changes) {
        if (ownedByRun(change, places, RunClaim{})) continue;
        if (change.area == ChangeArea::File && change.kind == ChangeKind::Added &&
            (isHelperCopy(change.path) ||
             change.path.find("\\session record ") != std::string::npos)) {
            continue;
        }
        if (change.area == ChangeArea::Value && change.valueName == kPendingValue) continue;
        unexpected += "\n  " + describe(change);
    }
    return unexpected;
}

TEST_F(Uninstall, TheRegisteredCommandRemovesEverythingTheInstallPutThere) {
    const PrefixSnapshot before = takePrefixSnapshot(scratchFolder());
    ASSERT_EQ(before.error, "");
    install();

    const UninstallRun run = runAsTheListDoes(registeredCommand());
    ASSERT_TRUE(run.exitCode.has_value()) << boxesText(run.boxes);
    EXPECT_EQ(*run.exitCode, 0u) << boxesText(run.boxes);
    ASSERT_EQ(run.boxes.size(), 2u) << boxesText(run.boxes);
    EXPECT_EQ(run.boxes[0].caption, "Confirm");
    EXPECT_EQ(run.boxes[0].text,
              "Remove Sample Starfield Screen Saver and all of its files from this computer?");
    EXPECT_EQ(run.boxes[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(run.boxes[1].caption, "Information");
    EXPECT_EQ(run.boxes[1].text, "Sample Starfield Screen Saver was removed from this computer.");
    expectNothingOfTheSaver();

    const PrefixSnapshot after = takePrefixSnapshot(scratchFolder());
    const std::vector<PrefixChange> changes = differences(before, after);
    const std::string unexpected = unexpectedChanges(changes);
    undoRun(changes);
    EXPECT_EQ(after.error, "");
    EXPECT_TRUE(unexpected.empty()) << "left behind:" << unexpected;
}

TEST_F(Uninstall, CancelLeavesTheSaverAsItIs) {
    install();
    const UninstallRun run = runAsTheListDoes(registeredCommand(), IDCANCEL);
    ASSERT_TRUE(run.exitCode.has_value()) << boxesText(run.boxes);
    EXPECT_EQ(*run.exitCode, 1602u);
    ASSERT_EQ(run.boxes.size(), 1u) << boxesText(run.boxes);
    EXPECT_EQ(run.boxes[0].caption, "Confirm");
    Sleep(1000);
    EXPECT_TRUE(pathExists(systemDir() + kEngine));
    EXPECT_TRUE(pathExists(nativeSystemDir() + kEngine));
    EXPECT_TRUE(pathExists(vendorDataDir() + kSaver + "\\saver.dat"));
    EXPECT_TRUE(entryInAnyView());
}

TEST_F(Uninstall, QuietRemovesWithoutABox) {
    install();
    const UninstallRun run = runAsTheListDoes(registeredCommand() + " /q");
    ASSERT_TRUE(run.exitCode.has_value());
    EXPECT_EQ(*run.exitCode, 0u);
    EXPECT_TRUE(run.boxes.empty()) << boxesText(run.boxes);
    expectNothingOfTheSaver();
}

TEST_F(Uninstall, ADataFileHeldOpenIsReportedAndStays) {
    install();
    const std::string held = vendorDataDir() + kSaver + "\\saver.dat";
    HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    const UninstallRun run = runAsTheListDoes(registeredCommand());
    CloseHandle(file);
    ASSERT_TRUE(run.exitCode.has_value()) << boxesText(run.boxes);
    EXPECT_EQ(*run.exitCode, 1603u);
    ASSERT_EQ(run.boxes.size(), 2u) << boxesText(run.boxes);
    EXPECT_EQ(run.boxes[1].caption, "Error");
    EXPECT_EQ(
        run.boxes[1].text,
        "Sample Starfield Screen Saver could not be removed completely. These remain:\r\n\r\n" +
            vendorDataDir() + kSaver +
            "\r\n\r\nClose the programs that use them, then remove them by hand.");
    // The held file and its folder stay (the folder's removal stops at the first file that
    // stays, as the abort clean-up's does); the engines and the entry go.
    EXPECT_TRUE(pathExists(held));
    EXPECT_TRUE(waitUntilGone(nativeSystemDir() + kEngine));
    EXPECT_FALSE(pathExists(systemDir() + kEngine));
    EXPECT_FALSE(entryInAnyView());
}

TEST_F(Uninstall, ASecondRunFindsNothingAndSaysSo) {
    install();
    const UninstallRun first = runAsTheListDoes(registeredCommand());
    ASSERT_TRUE(first.exitCode.has_value()) << boxesText(first.boxes);
    ASSERT_EQ(*first.exitCode, 0u) << boxesText(first.boxes);
    expectNothingOfTheSaver();

    // The registered engine is gone with the saver: the second run is the sample engine from
    // elsewhere, which is not the saver's and is left alone.
    const std::string copy = tempFolder() + "second run " + kEngine;
    ASSERT_TRUE(CopyFileA(sampleEnginePath().c_str(), copy.c_str(), FALSE));
    const PrefixSnapshot before = takePrefixSnapshot(scratchFolder());
    const UninstallRun second = runAsTheListDoes(robot::quoted(copy) + " /u");
    const PrefixSnapshot after = takePrefixSnapshot(scratchFolder());
    const std::vector<PrefixChange> changes = differences(before, after);
    std::string changed;
    for (const PrefixChange& change : changes) changed += "\n  " + describe(change);
    undoRun(changes);
    EXPECT_TRUE(pathExists(copy));
    DeleteFileA(copy.c_str());

    ASSERT_TRUE(second.exitCode.has_value()) << boxesText(second.boxes);
    EXPECT_EQ(*second.exitCode, 1605u);
    ASSERT_EQ(second.boxes.size(), 1u) << boxesText(second.boxes);
    EXPECT_EQ(second.boxes[0].caption, "Information");
    EXPECT_EQ(second.boxes[0].text,
              "Sample Starfield Screen Saver is not installed. Nothing was removed.");
    EXPECT_TRUE(changed.empty()) << "the second run changed:" << changed;
}

TEST_F(Uninstall, AReinstallAfterTheUninstallIsWhole) {
    install();
    const UninstallRun run = runAsTheListDoes(registeredCommand());
    ASSERT_TRUE(run.exitCode.has_value()) << boxesText(run.boxes);
    ASSERT_EQ(*run.exitCode, 0u) << boxesText(run.boxes);
    expectNothingOfTheSaver();

    install();
    EXPECT_TRUE(pathExists(vendorDataDir() + kSaver + "\\saver.dat"));
    EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, kSaver, "DisplayName"), "Sample Starfield Screen Saver");
    // Nothing the next start deletes belongs to the new install.
    for (const std::string& pending : pendingDeletes()) {
        EXPECT_TRUE(isHelperCopy(pending)) << pending;
    }
}

// An install by a user who may not write HKLM leaves its entry under HKCU: it goes all the same.
TEST_F(Uninstall, AnEntryUnderTheCurrentUserGoesToo) {
    install();
    const std::string command = registeredCommand();
    const std::string key =
        std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kSaver;
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
    HKEY user = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &user, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(user, "DisplayName", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>("Sample Starfield Screen Saver"), 30);
    RegSetValueExA(user, "UninstallString", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
    RegCloseKey(user);

    const UninstallRun run = runAsTheListDoes(command + " /q");
    ASSERT_TRUE(run.exitCode.has_value());
    EXPECT_EQ(*run.exitCode, 0u);
    expectNothingOfTheSaver();
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

// The system's own list of programs (Wine's uninstaller, a 64-bit program) finds the entry in
// the 32-bit view and starts its command.
TEST_F(Uninstall, TheSystemsListOfProgramsRunsIt) {
    install();
    robot::Process list;
    ASSERT_TRUE(list.start(robot::quoted(nativeSystemDir() + "uninstaller.exe") + " --remove " +
                           robot::quoted(kSaver)));
    HWND question = robot::waitForMessageBox("Confirm", 0, nullptr, 30000);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(robot::messageBoxText(question),
              "Remove Sample Starfield Screen Saver and all of its files from this computer?");
    robot::pressButton(question, IDOK);
    HWND report = robot::waitForMessageBox("Information", 0, nullptr, 30000);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(robot::messageBoxText(report),
              "Sample Starfield Screen Saver was removed from this computer.");
    robot::pressButton(report, IDOK);
    list.waitForExit(30000);
    expectNothingOfTheSaver();
}

}  // namespace
}  // namespace e2e
