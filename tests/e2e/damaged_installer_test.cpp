// A built installer damaged after the tool wrote it, started quietly: the package check finds
// it before anything is extracted, the file's box and the start-up's closing message appear
// even in quiet mode, and the run ends with the failure's code, leaving no work folder.
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/launcher_run.h"
#include "tests/e2e/message_boxes.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"
#include "tool/package_builder.h"

namespace {

TEST(DamagedInstaller, QuietStartShowsBothErrorsExtractsNothingAndEndsCleanly) {
    Manifest manifest;
    manifest.installMode = 1;
    manifest.saverName = "Damaged Sea";
    manifest.slots[kSlotImplodeLibrary] =
        SlotInput{"impborl.dat", 4, e2e::implodeLibraryBytes(), {}};
    BuildOptions options;
    options.checkPackage = false;  // slots a quiet start-up does not reach stay empty
    std::vector<std::uint8_t> installer;
    std::string error;
    const std::vector<std::uint8_t> stub = e2e::stubBytes();
    ASSERT_TRUE(buildInstaller(manifest, stub, installer, error, options)) << error;
    // One byte in the middle of the implode library, as a bad download would change it.
    installer[stub.size() + kInstallerHeaderSize + (installer.size() - stub.size()) / 2] ^= 0x04;
    const std::string path = e2e::tempFolder() + "damaged sea setup.exe";
    e2e::writeBytes(path, installer);

    const std::set<std::string> foldersBefore = e2e::workFolderNames();
    e2e::LauncherRun launcher;
    ASSERT_TRUE(launcher.start(path, {"/q"}));

    // The working copy's box first, with its path.
    HWND fileError = robot::waitForMessageBox("Error");
    ASSERT_NE(fileError, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(fileError, &process);
    const std::string text = robot::messageBoxText(fileError);
    const std::string workDir = e2e::workDirOfWorkingCopyBox(text);
    ASSERT_FALSE(workDir.empty()) << text;
    // Nothing was extracted: the implode library is not beside the working copy.
    EXPECT_EQ(GetFileAttributesA((workDir + "impborl.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    robot::pressButton(fileError, IDABORT);
    ASSERT_TRUE(robot::waitForWindowGone(fileError));

    HWND closing = robot::waitForMessageBox("Error", process, fileError);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(robot::messageBoxText(closing), "Installer file is corrupted. Norvale Error: -550. ");
    robot::pressButton(closing, IDABORT);

    // A quiet run reports its failure through the exit code as well, also when it fails before
    // the command line has been read: "/q" counts from the start.
    EXPECT_EQ(launcher.waitForExit(60000), static_cast<DWORD>(-550));
    // The header was never accepted: no notice and no close message.
    EXPECT_EQ(launcher.lines(), std::vector<std::string>{"exit -550"});
    EXPECT_EQ(GetFileAttributesA(workDir.c_str()), INVALID_FILE_ATTRIBUTES) << workDir;
    EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
    DeleteFileA(path.c_str());
}

}  // namespace
