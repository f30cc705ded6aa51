// The real installer with its form on screen, driven as a user and a launching program would:
// the Install button, the control-panel offer, Cancel during an install, the overwrite
// question, failures and the uninstall entry's fall-back, each checked by the files, registry
// entries and notices the run leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/form_session.h"
#include "tests/e2e/launcher_record.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"
#include "tests/flash/fake_flash_registration.h"

namespace {

using namespace e2e;

constexpr int kTextId = 0xFFFF;
constexpr char kReadHeader[] = "read installer heard file";
constexpr char kOpenPanel[] = "openScreenSaverControlPanel";
constexpr char kInstalling[] = "Installing Screen Saver...";
constexpr char kWritingFiles[] = "Writing screen saver files...";
constexpr char kExpanding[] = "Expanding files...";
constexpr char kWritingData[] = "Writing saver data file...";
constexpr char kComplete[] = "Screen Saver Installation and Setup Complete.";
constexpr char kOpening[] = "Opening the Display Properties control panel. Please standby...";
constexpr char kAborted[] = "Installation Aborted. Cleaning up files...";
constexpr char kOffer[] =
    "The installation of the screen saver was successful.\r\n\r\nWould you like to open the "
    "screen saver control panel?";
constexpr char kCannotReplace[] =
    "Installation Error: Screen saver cannot be replaced.\r\n\r\nPlease close the screen saver "
    "control panel and try again. If the install fails again, you may have insufficient "
    "privileges to install screen savers. Please contact your system administrator for "
    "assistance.";

std::string makeActiveNotice(const std::string& engine) {
    return "makeActiveSaver-" + engine + std::string(1, '\0');
}

// true when every text of `seen` comes from `expected`, in expected's order, and every text of
// `required` was seen. Texts shown for less than the watcher's glance may be missed; those
// followed by a pause (a progress step, the completion's pauses, a box) never are.
::testing::AssertionResult shownInOrder(const std::vector<std::string>& seen,
                                        const std::vector<std::string>& expected,
                                        const std::vector<std::string>& required) {
    auto at = expected.begin();
    for (const std::string& text : seen) {
        at = std::find(at, expected.end(), text);
        if (at == expected.end()) {
            std::string list;
            for (const std::string& s : seen) list += "\n  \"" + s + "\"";
            return ::testing::AssertionFailure() << "\"" << text << "\" out of order in" << list;
        }
    }
    for (const std::string& text : required) {
        if (std::find(seen.begin(), seen.end(), text) == seen.end()) {
            return ::testing::AssertionFailure() << "\"" << text << "\" never shown";
        }
    }
    return ::testing::AssertionSuccess();
}

class FormInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every start-up looks for the Flash Player; the substitute's version resource says 10.
        ASSERT_TRUE(registerFakeFlashControl(robot::windowsPathOf(NRV_FAKE_FLASH_CONTROL)));
        // Not the saver's: nothing an install or its clean-up does may remove them.
        keep_ = {vendorDataDir() + "form-keep.txt", systemDir() + "form-keep.scr",
                 windowsDir() + "form-keep.scr"};
        CreateDirectoryA(vendorDataDir().c_str(), nullptr);
        for (const std::string& path : keep_) writeBytes(path, {'k', 'e', 'e', 'p'});
    }
    void TearDown() override {
        for (const std::string& name : savers_) removeSaver(name);
        for (const std::string& path : keep_) DeleteFileA(path.c_str());
        for (const std::string& path : installers_) DeleteFileA(path.c_str());
        unregisterFakeFlashControl();
    }

    // A recipe with a saver name of this test's own: the prefix outlives the test.
    InstallerRecipe recipe(const std::string& suffix) {
        InstallerRecipe r;
        r.saverName = "Form " + suffix;
        savers_.push_back(r.saverName);
        removeSaver(r.saverName);
        return r;
    }
    std::string installer(const InstallerRecipe& r) {
        installers_.push_back(writeInstaller(r, r.saverName + " setup.exe"));
        return installers_.back();
    }
    static std::string dataDir(const InstallerRecipe& r) {
        return vendorDataDir() + r.saverName + "\\";
    }
    static std::string engine(const InstallerRecipe& r) { return systemDir() + engineNameOf(r); }

    // Every file of the package at its place, and the uninstall entry under root.
    void expectInstalled(const InstallerRecipe& r, HKEY root = HKEY_LOCAL_MACHINE) {
        const Manifest m = manifestOf(r);
        const std::string data = dataDir(r);
        EXPECT_EQ(readBytes(engine(r)), m.slots[kSlotEngine]->bytes);
        for (int slot : {kSlotExtra7, kSlotExtra9, kSlotExtra10}) {
            EXPECT_EQ(readBytes(data + m.slots[slot]->name), m.slots[slot]->bytes) << slot;
        }
        EXPECT_EQ(readBytes(data + licenseNameOf(r)), m.slots[kSlotLicense]->bytes);
        for (const DataFileInput& file : defaultDataFiles()) {
            EXPECT_EQ(readBytes(data + file.name), file.bytes) << file.name;
        }
        const std::vector<std::uint8_t> saverData = saverDataOf(r);
        EXPECT_EQ(readBytes(data + "saver.dat"),
                  std::vector<std::uint8_t>(saverData.begin(), saverData.begin() + 1240));
        EXPECT_EQ(uninstallValue(root, r.saverName, "DisplayName"), r.saverName + " Screen Saver");
        EXPECT_EQ(uninstallValue(root, r.saverName, "UninstallString"),
                  systemDir() + r.saverName + ".scr /u");
    }
    // The clean-up's fixed list is gone, and nothing else.
    void expectCleanedUp(const InstallerRecipe& r) {
        EXPECT_FALSE(folderExists(dataDir(r)));
        EXPECT_FALSE(fileExists(engine(r)));
        EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, r.saverName, "DisplayName"), "<none>");
        EXPECT_EQ(uninstallValue(HKEY_CURRENT_USER, r.saverName, "DisplayName"), "<none>");
        expectKeptFilesKept();
    }
    void expectKeptFilesKept() {
        for (const std::string& path : keep_) EXPECT_TRUE(fileExists(path)) << path;
    }

    std::vector<std::string> savers_;
    std::vector<std::string> installers_;
    std::vector<std::string> keep_;
};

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
            EXPECT_EQ(robot::dialogItemText(offer, kTextId), kOffer);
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

}  // namespace
