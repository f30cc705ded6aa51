// The installer stub run without a package: the working copy has no header, so the run shows
// the file's error and then the start-up's closing message, and ends cleanly.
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

namespace {

using e2e::tempFolder;

constexpr char kStubCopyName[] = "slice setup.exe";

// The preparation window of the process, checked to be off the screen.
void expectPreparationWindowOffScreen(DWORD processId) {
    robot::WindowQuery query;
    query.className = "TpreparingInstallWnd";
    query.processId = processId;
    HWND window = robot::findWindow(query);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(robot::windowText(window), kStubCopyName);
    // The entry's text, not the creation-time "Preparing Installation...".
    EXPECT_EQ(robot::dialogItemText(window, robot::kStaticTextId), "Preparing installation...");
    const RECT where = robot::windowRect(window);
    const bool initialPlace = where.left == -1560 && where.top == -3000;
    const bool movedAway = where.left == -3000 && where.top == -3000;
    EXPECT_TRUE(initialPlace || movedAway) << where.left << "," << where.top;
    const RECT client = robot::clientRect(window);
    EXPECT_EQ(client.right, 264);
    EXPECT_EQ(client.bottom, 91);
}

TEST(StartupWithoutPackage, ShowsBothErrorsAndEndsCleanly) {
    const std::string stub = tempFolder() + kStubCopyName;
    ASSERT_TRUE(CopyFileA(e2e::stubPath().c_str(), stub.c_str(), FALSE));
    const std::set<std::string> foldersBefore = e2e::workFolderNames();

    e2e::LauncherRun launcher;
    ASSERT_TRUE(launcher.start(stub));

    // First the failing file, with the working copy's path.
    HWND fileError = robot::waitForMessageBox("Error");
    ASSERT_NE(fileError, nullptr);
    DWORD installer = 0;
    GetWindowThreadProcessId(fileError, &installer);
    const std::string text = robot::messageBoxText(fileError);
    // The work folder is captured once and must be the same in both places.
    const std::string workDir = e2e::workDirOfWorkingCopyBox(text);
    ASSERT_FALSE(workDir.empty()) << text;
    EXPECT_EQ(e2e::buttonsOf(fileError),
              (std::vector<std::pair<int, std::string>>{{IDABORT, "&Abort"}}));
    expectPreparationWindowOffScreen(installer);
    robot::pressButton(fileError, IDABORT);
    ASSERT_TRUE(robot::waitForWindowGone(fileError));

    // Then the start-up's own message for the same code.
    HWND closing = robot::waitForMessageBox("Error", installer, fileError);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(robot::messageBoxText(closing), "Installer file is corrupted. Norvale Error: -31. ");
    expectPreparationWindowOffScreen(installer);
    robot::pressButton(closing, IDABORT);

    EXPECT_EQ(launcher.waitForExit(60000), 0u);
    // No notice and no close message: the run ended before the header was read.
    EXPECT_EQ(launcher.lines(), std::vector<std::string>{"exit 0"});
    EXPECT_EQ(GetFileAttributesA(workDir.c_str()), INVALID_FILE_ATTRIBUTES) << workDir;
    EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
    DeleteFileA(stub.c_str());
}

}  // namespace
