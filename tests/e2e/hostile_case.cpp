/*
 * Runs one hostile package case end to end. It builds the package and writes it to the temp
 * folder, plants files where hostile names point, and snapshots the prefix. It then runs the
 * installer quietly under a session, snapshots the prefix again and checks every difference
 * against what the run owns. All changes are undone and the installer deleted before the exit code
 * and boxes are checked, so a failing assertion cannot leave the prefix changed for later cases.
 * The public builders each return a case whose editHeader or editSaverData lambda changes one
 * field when the package is built.
 */
#include "tests/e2e/hostile_case.h"

#include <windows.h>

#include <shlobj.h>
#include <tlhelp32.h>

#include <iostream>
#include <optional>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/folder_deletion_guard.h"
#include "tests/e2e/installer_session.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/prefix_restore.h"
#include "tests/e2e/prefix_snapshot.h"
#include "tests/e2e/run_ownership.h"
#include "tests/fixtures/ui_robot.h"

namespace e2e {
namespace {

// Well above the slowest run (about 6 s with two message boxes), well below the test's limit.
constexpr DWORD kRunTimeoutMs = 45000;
// The file name is also how endInstallersNamed finds a run that outlived its launcher.
constexpr char kInstallerFileName[] = "hostile setup.exe";

// The start-up's closing message for a code, up to the code itself.
constexpr char kStartupMessage[] = "Installer file is corrupted. Norvale Error: ";

// Maps a plant's folder to a path with a trailing backslash. The last return is reached only for a
// value outside the enum, giving an empty prefix so the plant lands in the current folder.
std::string folderOf(PlantFolder folder) {
    char path[MAX_PATH] = {};
    switch (folder) {
        case PlantFolder::UserProfile:
            GetEnvironmentVariableA("USERPROFILE", path, MAX_PATH);
            return withBackslash(path);
        case PlantFolder::WindowsDir:
            return windowsDir();
        case PlantFolder::DriveRoot:
            return "C:\\";
        case PlantFolder::CommonAppData:
            return specialFolder(CSIDL_COMMON_APPDATA);
        case PlantFolder::Fonts:
            return windowsDir() + "Fonts\\";
        case PlantFolder::WindowsTemp:
            return windowsDir() + "temp\\";
    }
    return {};
}

// The planted files, there from before the first snapshot until the case ends.
class PlantedFiles {
  public:
    // Each plant's text names the plant, so a file found later shows which case put it there.
    explicit PlantedFiles(const std::vector<Plant>& plants) {
        for (const Plant& plant : plants) {
            const std::string path = folderOf(plant.folder) + plant.name;
            const std::string text = "Planted by the hostile package tests: " + plant.name + "\r\n";
            writeBytes(path, {text.begin(), text.end()});
            paths_.push_back(path);
        }
    }
    // Removes the plants whether or not the case failed, because the destructor runs on every exit
    // from the test body.
    ~PlantedFiles() {
        for (const std::string& path : paths_) DeleteFileA(path.c_str());
    }
    // A plant that could not be written makes the case stop, since the check that the run left it
    // in place would mean nothing.
    bool allThere() const {
        for (const std::string& path : paths_) {
            if (!pathExists(path)) return false;
        }
        return true;
    }

  private:
    std::vector<std::string> paths_;
};

// exitCode stays empty both when the session never started and when the run did not end in time.
struct RunOutcome {
    std::optional<DWORD> exitCode;
    std::vector<SeenBox> boxes;
};

// An installer that never ends (one reading a device as its saver data file waits for it
// forever) outlives its launcher, which the session ends after its time-out: it goes here, so
// that it holds nothing of the prefix through the later cases.
void endInstallersNamed(const std::string& fileName) {
    // Every process whose executable name matches, compared case-insensitively, is ended with code
    // 1, not only the one from this run. Each wait is capped at 5 s, so a process that will not
    // die does not hold the case.
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (processes == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(processes, &entry); more;
         more = Process32Next(processes, &entry)) {
        // szExeFile holds only the file name, so the comparison is against the bare name, not a
        // path.
        if (lstrcmpiA(entry.szExeFile, fileName.c_str()) != 0) continue;
        if (HANDLE process =
                OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
    CloseHandle(processes);
}

// The session goes at the end of this function, and with it the launcher's record file, so
// the snapshot after the run sees none of the test's own files.
RunOutcome runQuietly(const std::string& installer, const std::string& fileName) {
    // A session that cannot start returns from inside the block, so an empty exitCode from that
    // path never reaches endInstallersNamed.
    RunOutcome outcome;
    {
        InstallerSession session;
        if (!session.start(installer, {"/q"})) return outcome;
        // An empty result means the launcher did not end within kRunTimeoutMs, and the installer
        // may still be running.
        outcome.exitCode = session.finish(kRunTimeoutMs);
        outcome.boxes = session.boxes();
    }
    // Runs after the session's block closes, so the session's own clean-up has already happened
    // before any leftover installer is ended.
    if (!outcome.exitCode) endInstallersNamed(fileName);
    return outcome;
}

// Callers append this after "boxes:", hence the leading space in " none".
std::string boxesText(const std::vector<SeenBox>& boxes) {
    std::string text;
    for (const SeenBox& box : boxes) text += "\n  [" + box.caption + "] " + box.text;
    return text.empty() ? " none" : text;
}

bool isStartupMessage(const SeenBox& box) {
    // rfind with position 0 only tests whether the text starts with the start-up message.
    return box.text.rfind(kStartupMessage, 0) == 0;
}

HostileCase caseWith(std::string id, Expectation expected) {
    HostileCase c;
    c.id = std::move(id);
    c.expected = expected;
    return c;
}

}  // namespace

std::string caseName(const ::testing::TestParamInfo<HostileCase>& info) {
    return info.param.id;
}

// The stages array follows the order of the Stage enum, so the cast indexes the matching phrase.
// Only Startup and Install print a code, because Done always expects 0 and Unsure checks none.
void PrintTo(const HostileCase& c, std::ostream* out) {
    static const char* const stages[] = {"ends at start-up with", "fails the install with",
                                         "installs", "fails with a nonzero code"};
    *out << c.id << ": " << stages[static_cast<int>(c.expected.stage)];
    if (c.expected.stage == Stage::Startup || c.expected.stage == Stage::Install) {
        *out << ' ' << c.expected.code;
    }
}

HostileCase withSaverName(std::string id, std::string name, Expectation expected) {
    HostileCase c = caseWith(std::move(id), expected);
    c.package.editHeader = [name](InstallerHeader& header, const InstallerLayout&) {
        setSaverName(header, name);
    };
    return c;
}

// Without the matching recipe switch, the edited name in slot 2 or 5 would never be read and the
// case would test nothing.
HostileCase withSlotName(std::string id, int slot, std::string name, Expectation expected) {
    HostileCase c = caseWith(std::move(id), expected);
    // Slots 2 and 5 are read only when the header says the package carries them.
    if (slot == kSlotFlashInstaller) {
        c.package.recipe.flashInstallerName = "install_flash_player_active_x.exe";
        c.package.recipe.flashInstallerBytes = {'M', 'Z', 0, 0};
    }
    if (slot == kSlotPostInstall) c.package.recipe.postInstallFile = true;
    c.package.editHeader = [slot, name](InstallerHeader& header, const InstallerLayout&) {
        header.entries[slot].name = name;
    };
    return c;
}

HostileCase withSlotKind(std::string id, int slot, std::int32_t kind, Expectation expected) {
    HostileCase c = caseWith(std::move(id), expected);
    c.package.editHeader = [slot, kind](InstallerHeader& header, const InstallerLayout&) {
        header.entries[slot].kind = kind;
    };
    return c;
}

HostileCase withDataFileName(std::string id, std::string name, Expectation expected) {
    HostileCase c = caseWith(std::move(id), expected);
    c.package.editSaverData = [name](std::vector<std::uint8_t>& saverData) {
        setDataFileName(saverData, 2, name);
    };
    return c;
}

TEST_P(HostilePackageRun, EndsWithItsCodeAndLeavesOnlyWhatItOwns) {
    const HostileCase& c = GetParam();
    // Registered before the package is built and destroyed when the test body ends, after the
    // prefix has been restored.
    RegisteredFlashPlayer player;  // every start-up looks for one; without it the run ends -402
    ASSERT_TRUE(player.ok());
    std::string error;
    const std::vector<std::uint8_t> installer = buildHostileInstaller(c.package, error);
    ASSERT_FALSE(installer.empty()) << error;
    const std::string installerPath = tempFolder() + kInstallerFileName;
    writeBytes(installerPath, installer);

    const PlantedFiles planted(c.plants);
    // The plants exist before the first snapshot, so they are part of the prefix's "before" state
    // and any change to them shows as a difference.
    ASSERT_TRUE(planted.allThere());
    std::optional<FolderDeletionGuard> guard;
    if (!c.guardedWindowsFolder.empty()) {
        guard.emplace(windowsDir() + c.guardedWindowsFolder + "\\");
        ASSERT_TRUE(guard->holding()) << c.guardedWindowsFolder;
    }
    const std::string scratch = robot::windowsPathOf(NRV_SNAPSHOT_SCRATCH) + "\\";
    const PrefixSnapshot before = takePrefixSnapshot(scratch);
    ASSERT_EQ(before.error, "");

    const RunOutcome outcome = runQuietly(installerPath, kInstallerFileName);

    const PrefixSnapshot after = takePrefixSnapshot(scratch);
    const std::vector<PrefixChange> changes = differences(before, after);
    // The guard is released only after the second snapshot, so it holds its folder for the whole
    // run and is not itself a change seen by the snapshots.
    guard.reset();
    // Only an install that must succeed owns a saver: a failed one is undone by its clean-up.
    RunClaim claim;
    // For any stage but Done the claim stays empty, so every saver file or key left behind counts
    // as unowned.
    if (c.expected.stage == Stage::Done) {
        const InstallerHeader header = headerOf(installer);
        claim = {saverNameOf(header), header.entries[kSlotEngine].name};
    }
    const OwnedPlaces places = ownedPlacesOfThisPrefix();
    std::string unowned;
    for (const PrefixChange& change : changes) {
        if (!ownedByRun(change, places, claim)) unowned += "\n  " + describe(change);
    }
    // Undoing comes before every expectation below, because the ASSERT_TRUE on the exit code
    // returns early and would otherwise skip the restore.
    undoRun(changes);
    DeleteFileA(installerPath.c_str());

    EXPECT_EQ(after.error, "");
    EXPECT_TRUE(unowned.empty()) << "the run changed what it does not own:" << unowned;
    ASSERT_TRUE(outcome.exitCode.has_value())
        << "the run did not end; boxes:" << boxesText(outcome.boxes);
    // The DWORD is reinterpreted as signed, so an exit code of 0xFFFFFFE2 compares as -30 against
    // the table's codes.
    const auto code = static_cast<std::int32_t>(*outcome.exitCode);
    RecordProperty("exit_code", code);
    std::cout << "[ hostile  ] " << c.id << ": exit code " << code << ", " << outcome.boxes.size()
              << " message box(es)\n";
    switch (c.expected.stage) {
        case Stage::Startup:
            EXPECT_EQ(code, c.expected.code) << "boxes:" << boxesText(outcome.boxes);
            ASSERT_FALSE(outcome.boxes.empty());
            // The last box must read the prefix, the code and ". ": for code -30 that is the
            // prefix followed by "-30. ".
            EXPECT_EQ(outcome.boxes.back().text,
                      kStartupMessage + std::to_string(c.expected.code) + ". ")
                << "boxes:" << boxesText(outcome.boxes);
            break;
        case Stage::Install:
            EXPECT_EQ(code, c.expected.code) << "boxes:" << boxesText(outcome.boxes);
            for (const SeenBox& box : outcome.boxes) {
                // Any box starting with the start-up message shows that the run stopped before the
                // install began, which is the wrong stage for this case.
                EXPECT_FALSE(isStartupMessage(box)) << "the start-up failed: " << box.text;
            }
            break;
        case Stage::Done:
            EXPECT_EQ(code, 0) << "boxes:" << boxesText(outcome.boxes);
            EXPECT_TRUE(outcome.boxes.empty()) << "boxes:" << boxesText(outcome.boxes);
            break;
        case Stage::Unsure:
            EXPECT_NE(code, 0) << "boxes:" << boxesText(outcome.boxes);
            break;
    }
}

}  // namespace e2e
