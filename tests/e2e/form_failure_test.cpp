// Installs from the form that fail, and the uninstall entry's fall-back: each failure shows its
// box and status line, runs the clean-up (its fixed list goes, nothing else), leaves the form
// with Install disabled, and ends with Cancel leaving no work folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/form_test_fixture.h"

namespace {

using namespace e2e;

TEST_F(FormInstall, AFailedInstallReportsCleansUpAndKeepsInstallDisabled) {
    struct Case {
        const char* what;
        std::function<void(InstallerRecipe&)> beforeStart;
        std::function<void(const InstallerRecipe&, const FormSession&)> whileShown;
        // The error box's text, given WorkDir; empty: no box.
        std::function<std::string(const InstallerRecipe&, const std::string&)> box;
        const char* status;
        bool activationSent;  // the failure comes after the "makeActiveSaver-" notice
    };
    // Shared across the cases. The two engine cases set it in beforeStart, and the checks after
    // the failure close it again. INVALID_HANDLE_VALUE means no file is held.
    HANDLE heldEngine = INVALID_HANDLE_VALUE;
    std::string heldPath;
    const std::vector<std::uint8_t> oldEngine = {'i', 'n', ' ', 'u', 's', 'e'};
    const auto holdEngine = [&](const std::string& path) {
        writeBytes(path, oldEngine);
        heldPath = path;
        // A share mode of 0 lets no other open succeed, so the installer cannot overwrite or
        // delete this engine while the handle lives.
        heldEngine = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        // An ASSERT inside a lambda returns only from the lambda, which is why the loop checks
        // HasFatalFailure after calling beforeStart.
        ASSERT_NE(heldEngine, INVALID_HANDLE_VALUE);
    };
    const Case cases[] = {
        {"the engine in the system folder is in use",
         [&](InstallerRecipe& r) { holdEngine(engine(r)); }, nullptr,
         [](const InstallerRecipe&, const std::string&) { return kCannotReplace; },
         "Installation Aborted: Screen saver cannot be replaced.", false},
        // The copy the 64-bit Display control panel sees: an install that cannot replace it
        // has not installed the saver.
        {"the engine in the native system folder is in use",
         [&](InstallerRecipe& r) { holdEngine(nativeEngine(r)); }, nullptr,
         [](const InstallerRecipe&, const std::string&) { return kCannotReplace; },
         "Installation Aborted: Screen saver cannot be replaced.", false},
        {"a saver data file of 1000 bytes",
         [](InstallerRecipe& r) { r.rawSaverData = std::vector<std::uint8_t>(1000, 0x5A); },
         nullptr,
         [](const InstallerRecipe&, const std::string& workDir) {
             // The box names the full path of the saver data file in WorkDir twice, for example
             // "...\saver.dat" if that is kSaverDataName.
             const std::string file = workDir + kSaverDataName;
             return "Installation Error: " + file + "\r\n\r\nProblem with file " + file + ". ";
         },
         "Install failed. Error: 100", false},
        {"the licence deleted from WorkDir while the form is shown", nullptr,
         [](const InstallerRecipe& r, const FormSession& session) {
             const std::string licence = session.workDir() + licenseNameOf(r);
             // Deleting the licence only after the form is shown makes the failure come late in
             // the install, after the activation notice; that is why this case sets
             // activationSent.
             ASSERT_TRUE(DeleteFileA(licence.c_str())) << GetLastError();
         },
         nullptr, "Install failed. Error: -16", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ++n gives each case its own saver name, "Fails 1" to "Fails 4", so no case sees another
        // case's files or entries.
        InstallerRecipe r = recipe("Fails " + std::to_string(++n));
        r.offerControlPanel = true;  // never asked after a failure
        if (c.beforeStart) c.beforeStart(r);
        // Stops the whole test when holdEngine's assertion failed, rather than running the install
        // without the file in use.
        if (HasFatalFailure()) return;
        FormSession session;
        ASSERT_TRUE(session.start(installer(r)));
        if (c.whileShown) c.whileShown(r, session);
        if (HasFatalFailure()) return;
        HWND install = session.button("Accept and Install");
        robot::clickButton(install, true);

        // The licence case has no box, so it goes straight to the status line.
        if (c.box) {
            HWND box = session.waitForBox("Error");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(robot::messageBoxText(box), c.box(r, session.workDir()));
            EXPECT_EQ(buttonsOf(box),
                      (std::vector<std::pair<int, std::string>>{{IDABORT, "&Abort"}}));
            robot::pressButton(box, IDABORT);
            ASSERT_TRUE(robot::waitForWindowGone(box));
        }
        ASSERT_TRUE(waitUntil([&] { return session.statusText() == c.status; }))
            << session.statusText();
        // No second box, no offer; Install stays disabled and a click on it does nothing.
        Sleep(300);
        // #32770 is the dialog window class that message boxes use. A match for this process would
        // be a second box after the failure.
        EXPECT_EQ(robot::findWindow({"#32770", nullptr, session.processId()}), nullptr);
        EXPECT_FALSE(robot::isEnabled(install));
        // A second click on the disabled button must leave the status text unchanged and open no
        // box.
        robot::clickButton(install, true);
        Sleep(300);
        EXPECT_EQ(session.statusText(), c.status);
        EXPECT_EQ(robot::findWindow({"#32770", nullptr, session.processId()}), nullptr);
        EXPECT_FALSE(fileExists(session.workDir() + kSaverDataName));

        // Only the two engine cases get here. The handle is closed first because its share mode of
        // 0 would block readBytes from opening the file.
        if (heldEngine != INVALID_HANDLE_VALUE) {
            // The engine in use stays as it was; the rest of the clean-up's list went.
            CloseHandle(heldEngine);
            heldEngine = INVALID_HANDLE_VALUE;
            EXPECT_EQ(readBytes(heldPath), oldEngine);
            // The installer left this engine in place, so it is removed before the clean-up check
            // and before the next case.
            DeleteFileA(heldPath.c_str());
        }
        expectCleanedUp(r);

        robot::clickButton(session.button("Cancel"), true);
        std::vector<std::string> notices = {kReadHeader};
        // Only the late failure expects the activation notice in the record; the other cases
        // expect only the header.
        if (c.activationSent) notices.push_back(makeActiveNotice(engineNameOf(r)));
        EXPECT_EQ(session.finish(), recordOf(notices));
        EXPECT_FALSE(folderExists(session.workDir())) << session.workDir();
    }
}

// Each case closes the uninstall key of one or both roots to writes before the start. The install
// must still end normally with the same notices.
TEST_F(FormInstall, TheUninstallEntryFallsBackToTheUserAndNeverFailsTheInstall) {
    struct Case {
        const char* what;
        bool refuseMachine;
        bool refuseUser;
    };
    const Case cases[] = {
        {"the machine's key refused: the user's", true, false},
        {"both refused: no entry, the install completes", true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe r = recipe("Entry " + std::to_string(++n));
        r.offerControlPanel = false;
        if (c.refuseMachine) {
            ASSERT_TRUE(refuseUninstallWrites(HKEY_LOCAL_MACHINE, r.saverName));
        }
        if (c.refuseUser) {
            ASSERT_TRUE(refuseUninstallWrites(HKEY_CURRENT_USER, r.saverName));
        }
        FormSession session;
        ASSERT_TRUE(session.start(installer(r)));
        robot::clickButton(session.button("Accept and Install"), true);
        EXPECT_EQ(session.finish(), recordOf({kReadHeader, makeActiveNotice(engineNameOf(r))}));
        if (c.refuseUser) {
            for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
                // The values are absent under both roots, yet the engine and data files are in
                // place.
                EXPECT_EQ(uninstallValue(root, r.saverName, "DisplayName"), "<none>");
                EXPECT_EQ(uninstallValue(root, r.saverName, "UninstallString"), "<none>");
            }
            // Everything else is in place.
            const Manifest m = manifestOf(r);
            EXPECT_EQ(readBytes(engine(r)), m.slots[kSlotEngine]->bytes);
            EXPECT_TRUE(fileExists(dataDir(r) + "saver.dat"));
        } else {
            // When only the machine's key is refused, the full entry lands under the current user,
            // and the machine's key stays without one.
            expectInstalled(r, HKEY_CURRENT_USER);
            EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, r.saverName, "DisplayName"), "<none>");
        }
        EXPECT_FALSE(folderExists(session.workDir()));
    }
}

}  // namespace
