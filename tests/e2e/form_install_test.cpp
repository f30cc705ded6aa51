// The real installer with its form on screen, driven as a user and a launching program would:
// the Install button with the control-panel offer, Cancel during an install and the overwrite
// question, each checked by the files, registry entries and notices the run leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/form_test_fixture.h"

namespace {

using namespace e2e;

// ---- a successful install ---------------------------------------------------------------------

TEST_F(FormInstall, ASuccessfulInstallFromTheForm) {
    struct Case {
        const char* what;
        bool offerControlPanel;
        int answer;             // IDYES or IDNO; unused without the offer
        const char* openPanel;  // a Display Properties window open before the install
    };
    const Case cases[] = {
        {"Yes to the offer, Display Properties open", true, IDYES, "Display Properties"},
        {"No to the offer, Screen Saver Settings open", true, IDNO, "Screen Saver Settings"},
        {"no offer", false, 0, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe r = recipe("Ok " + std::to_string(++n));
        r.offerControlPanel = c.offerControlPanel;
        const std::string path = installer(r);

        robot::Process panel;
        HWND panelWindow = nullptr;
        if (c.openPanel) {
            ASSERT_TRUE(panel.start(robot::quoted(robot::windowsPathOf(NRV_DISPLAY_PANEL_FIXTURE)) +
                                    ' ' + robot::quoted(c.openPanel)));
            robot::WindowQuery query;
            query.caption = c.openPanel;
            query.processId = panel.id();
            panelWindow = robot::waitForWindow(query);
            ASSERT_NE(panelWindow, nullptr);
        }

        FormSession session;
        ASSERT_TRUE(session.start(path));
        const std::string workDir = session.workDir();
        FormWatcher watcher;
        watcher.start(session.statusLine(), session.progressBar());
        HWND install = session.button("Accept and Install");
        ASSERT_NE(install, nullptr);
        robot::clickButton(install, true);

        if (c.offerControlPanel) {
            HWND offer = session.waitForBox("Confirm");
            ASSERT_NE(offer, nullptr);
            EXPECT_EQ(robot::messageBoxText(offer), kOffer);
            EXPECT_EQ(buttonsOf(offer),
                      (std::vector<std::pair<int, std::string>>{{IDYES, "&Yes"}, {IDNO, "&No"}}));
            // The completion state, under the question.
            EXPECT_EQ(session.statusText(), kComplete);
            EXPECT_EQ(session.progressPosition(), 0);
            HWND close = session.button("Close");
            ASSERT_NE(close, nullptr);
            EXPECT_TRUE(robot::isVisible(close));
            EXPECT_FALSE(robot::isVisible(install));
            EXPECT_FALSE(robot::isVisible(session.button("Cancel")));
            expectInstalled(r);
            EXPECT_FALSE(fileExists(workDir + kSaverDataName));
            EXPECT_TRUE(fileExists(workDir + "temp.dat"));  // the run is not over yet
            robot::pressButton(offer, c.answer);
        }

        std::vector<std::string> notices = {kReadHeader, makeActiveNotice(engineNameOf(r))};
        if (c.answer == IDYES) notices.push_back(kOpenPanel);
        const std::vector<std::string> lines = session.finish();
        watcher.stop();
        EXPECT_EQ(lines, recordOf(notices));
        // 16 + n + 2 bytes: the text, the NUL inside it and the terminating one.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[1].find("cbData=" + std::to_string(16 + engineNameOf(r).size() + 2)),
                  std::string::npos);

        std::vector<std::string> texts = {"",         kInstalling,  kWritingFiles,
                                          kExpanding, kWritingData, kComplete};
        std::vector<std::string> required = {kWritingFiles, kExpanding, kWritingData, kComplete};
        if (c.answer == IDYES) {
            // Shown while the installer handles its pending messages before the notice.
            texts.push_back(kOpening);
            required.push_back(kOpening);
        }
        EXPECT_TRUE(shownInOrder(watcher.texts(), texts, required));
        // One step per extracted slot (6 to 10), one for the data files, the full bar for the
        // completion's two pauses, then empty.
        EXPECT_EQ(watcher.positionsWhile(kWritingFiles), (std::vector<int>{1, 2, 3, 4, 5}));
        // The bar's return to 0 is seen only while the offer's box waits.
        std::vector<int> positions = {0, 1, 2, 3, 4, 5, 6, 10};
        if (c.offerControlPanel) positions.push_back(0);
        EXPECT_EQ(watcher.positions(), positions);

        expectInstalled(r);
        EXPECT_FALSE(folderExists(workDir)) << workDir;
        if (panelWindow) {
            EXPECT_FALSE(IsWindow(panelWindow)) << "the panel was not closed";
        }
        expectKeptFilesKept();
    }
}

// ---- Cancel during an install ------------------------------------------------------------------

// Both clicks wait in the queue behind the Install click: the Cancel click is handled in the
// pause after the first slot's progress step, the close box in the pauses of the Cancel.
TEST_F(FormInstall, CancelWhileTheSlotsAreExtractedCleansUpAndASecondInstallSucceeds) {
    InstallerRecipe r = recipe("Cancel");
    r.offerControlPanel = false;
    FormSession session;
    ASSERT_TRUE(session.start(installer(r)));
    HWND install = session.button("Accept and Install");
    HWND cancel = session.button("Cancel");
    ASSERT_NE(install, nullptr);
    ASSERT_NE(cancel, nullptr);
    FormWatcher watcher;
    watcher.start(session.statusLine(), session.progressBar());
    robot::clickButton(install, true);
    robot::clickButton(cancel, true);
    PostMessageA(session.form(), WM_SYSCOMMAND, SC_CLOSE, 0);

    // Ready again: the abort's text, then an empty line, and Install enabled.
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<std::string> texts = watcher.texts();
        return texts.size() >= 2 && texts[texts.size() - 2] == kAborted && texts.back().empty() &&
               robot::isEnabled(install);
    })) << ::testing::PrintToString(watcher.texts());
    watcher.stop();
    EXPECT_TRUE(IsWindow(session.form())) << "the close box ended the install";
    EXPECT_TRUE(robot::isVisible(session.statusLine()));
    EXPECT_EQ(session.statusText(), "");
    EXPECT_EQ(session.progressPosition(), 0);
    EXPECT_TRUE(robot::isVisible(cancel));
    EXPECT_TRUE(robot::isEnabled(cancel));
    // The slot being extracted finished, no other one began: one step, then the bar emptied.
    EXPECT_EQ(watcher.positionsWhile(kWritingFiles), std::vector<int>{1});
    EXPECT_EQ(watcher.positions(), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(shownInOrder(watcher.texts(), {"", kInstalling, kWritingFiles, kAborted, ""},
                             {kWritingFiles, kAborted}));
    // No data files, and the clean-up took the engine that slot wrote.
    expectCleanedUp(r);
    EXPECT_FALSE(fileExists(session.workDir() + kSaverDataName));

    robot::clickButton(install, true);
    EXPECT_EQ(session.finish(), recordOf({kReadHeader, makeActiveNotice(engineNameOf(r))}));
    expectInstalled(r);
    EXPECT_FALSE(folderExists(session.workDir()));
}

// ---- the overwrite question -------------------------------------------------------------------

TEST_F(FormInstall, AnEarlierCopyIsReplacedOnlyAfterOK) {
    enum class Earlier { DataFolder, WindowsFolderScr };
    struct Case {
        const char* what;
        Earlier earlier;
        int answer;
    };
    const Case cases[] = {
        {"OK replaces the earlier copy", Earlier::DataFolder, IDOK},
        {"Cancel touches nothing", Earlier::DataFolder, IDCANCEL},
        {"a .scr in the Windows folder only, OK", Earlier::WindowsFolderScr, IDOK},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe r = recipe("Again " + std::to_string(++n));
        r.offerControlPanel = false;
        const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
        const std::string oldCopy = c.earlier == Earlier::DataFolder
                                        ? dataDir(r) + "old.dat"
                                        : windowsDir() + engineNameOf(r);
        if (c.earlier == Earlier::DataFolder) {
            ASSERT_TRUE(CreateDirectoryA(dataDir(r).c_str(), nullptr));
            writeBytes(engine(r), old);
        }
        writeBytes(oldCopy, old);

        FormSession session;
        ASSERT_TRUE(session.start(installer(r)));
        FormWatcher watcher;
        watcher.start(session.statusLine(), session.progressBar());
        HWND install = session.button("Accept and Install");
        robot::clickButton(install, true);
        HWND question = session.waitForBox("Confirm");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(robot::messageBoxText(question),
                  r.saverName + " screen saver already exists. Overwrite?");
        EXPECT_EQ(buttonsOf(question),
                  (std::vector<std::pair<int, std::string>>{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
        robot::pressButton(question, c.answer);

        if (c.answer == IDOK) {
            EXPECT_EQ(session.finish(), recordOf({kReadHeader, makeActiveNotice(engineNameOf(r))}));
            watcher.stop();
            expectInstalled(r);
            EXPECT_FALSE(fileExists(oldCopy));
            EXPECT_FALSE(folderExists(session.workDir()));
            continue;
        }
        ASSERT_TRUE(waitUntil([&] {
            const std::vector<std::string> texts = watcher.texts();
            return !texts.empty() && texts.back().empty() && robot::isEnabled(install);
        })) << ::testing::PrintToString(watcher.texts());
        watcher.stop();
        // The abort's text is replaced at once, with no pause between: it may pass unseen.
        EXPECT_TRUE(shownInOrder(watcher.texts(), {"", kInstalling, kAborted, ""}, {""}));
        EXPECT_TRUE(robot::isVisible(session.statusLine()));
        EXPECT_EQ(readBytes(oldCopy), old);
        EXPECT_EQ(readBytes(engine(r)), old);
        EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, r.saverName, "DisplayName"), "<none>");
        // Ready, and the close box now ends the program.
        PostMessageA(session.form(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_EQ(session.finish(), recordOf({kReadHeader}));
        EXPECT_FALSE(folderExists(session.workDir()));
        EXPECT_EQ(readBytes(oldCopy), old);
    }
}

}  // namespace
