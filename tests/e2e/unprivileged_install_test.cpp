// An install by a user who may not write where the saver's folder goes: the form shows the
// privileges outcome and its box, cleans up, keeps Install disabled, and Cancel ends the run
// without a work folder. Run as an unprivileged user by run-unprivileged-install.sh, which
// closes the vendor folder to that user.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/installed_saver.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"

namespace {

constexpr char kPrivilegesBox[] =
    "Installation Error: 5\r\n\r\nInsufficient user account privileges.\r\n\r\nThe current user "
    "account has insufficient privileges to install screen savers. Please contact your system "
    "administrator for help in performing this installation.";
constexpr char kPrivilegesStatus[] = "Installation Aborted: Insufficient user account privileges.";

HWND waitForChild(HWND parent, const char* className, const char* text) {
    for (int i = 0; i < 300; ++i) {
        if (HWND child = robot::findChild(parent, className, text)) return child;
        Sleep(100);
    }
    return nullptr;
}

TEST(UnprivilegedInstall, AVendorFolderTheUserMayNotWriteEndsWithThePrivilegesOutcome) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    e2e::InstallerRecipe recipe;
    recipe.saverName = "Locked Reef";
    const std::string installer = e2e::writeInstaller(recipe, "locked reef setup.exe");
    const std::set<std::string> workFoldersBefore = e2e::workFolderNames();

    robot::Process process;
    ASSERT_TRUE(process.start(robot::quoted(installer)));
    robot::WindowQuery query;
    query.className = "TInstallerForm";
    query.processId = process.id();
    HWND form = robot::waitForWindow(query);
    ASSERT_NE(form, nullptr);
    HWND install = robot::findChild(form, "Button", "Accept and Install");
    ASSERT_NE(install, nullptr);
    robot::clickButton(install, true);  // posted: the click's handler shows a modal box

    HWND box = robot::waitForMessageBox("Error", process.id());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(robot::messageBoxText(box), kPrivilegesBox);
    EXPECT_NE(waitForChild(form, "Static", kPrivilegesStatus), nullptr);
    robot::pressButton(box, IDABORT);
    ASSERT_TRUE(robot::waitForWindowGone(box));

    // Failed: Install stays disabled; nothing of the saver is left; Cancel ends the run.
    EXPECT_FALSE(robot::isEnabled(install));
    EXPECT_FALSE(e2e::folderExists(e2e::saverDataDir(recipe.saverName)));
    EXPECT_FALSE(e2e::fileExists(e2e::installedEngine(recipe.saverName)));
    robot::clickButton(robot::findChild(form, "Button", "Cancel"), true);
    EXPECT_EQ(process.waitForExit(60000), 0u);
    EXPECT_EQ(e2e::workFolderNames(), workFoldersBefore);

    DeleteFileA(installer.c_str());
}

}  // namespace
