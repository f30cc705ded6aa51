// What the form tests share: the installer's own texts, a check of the order in which status
// texts were shown, and a fixture that registers the substitute Flash control (every start-up
// looks for a player), gives each test savers of its own and removes what they installed.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/form_session.h"
#include "tests/e2e/form_watcher.h"
#include "tests/e2e/installed_saver.h"
#include "tests/e2e/launcher_record.h"
#include "tests/e2e/message_boxes.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"

namespace e2e {

inline constexpr char kInstalling[] = "Installing Screen Saver...";
inline constexpr char kWritingFiles[] = "Writing screen saver files...";
inline constexpr char kExpanding[] = "Expanding files...";
inline constexpr char kWritingData[] = "Writing saver data file...";
inline constexpr char kComplete[] = "Screen Saver Installation and Setup Complete.";
inline constexpr char kOpening[] =
    "Opening the Display Properties control panel. Please standby...";
inline constexpr char kAborted[] = "Installation Aborted. Cleaning up files...";
inline constexpr char kOffer[] =
    "The installation of the screen saver was successful.\r\n\r\nWould you like to open the "
    "screen saver control panel?";
inline constexpr char kCannotReplace[] =
    "Installation Error: Screen saver cannot be replaced.\r\n\r\nPlease close the screen saver "
    "control panel and try again. If the install fails again, you may have insufficient "
    "privileges to install screen savers. Please contact your system administrator for "
    "assistance.";

// true when every text of `seen` comes from `expected`, in expected's order, and every text of
// `required` was seen. Texts shown for less than the watcher's glance may be missed; those
// followed by a pause (a progress step, the completion's pauses, a box) never are.
inline ::testing::AssertionResult shownInOrder(const std::vector<std::string>& seen,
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

// Polls until the condition holds; false after the timeout.
template <typename Condition>
bool waitUntil(Condition condition, DWORD timeoutMs = 30000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(10);
    }
    return true;
}

class FormInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every start-up looks for the Flash Player; the substitute's version resource says 10.
        ASSERT_TRUE(player_.emplace().ok());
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
        player_.reset();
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
    static std::string dataDir(const InstallerRecipe& r) { return saverDataDir(r.saverName); }
    static std::string engine(const InstallerRecipe& r) { return installedEngine(r.saverName); }
    // The installer is a 32-bit process on 64-bit Windows: the engine's copy in the native
    // system folder.
    static std::string nativeEngine(const InstallerRecipe& r) {
        return e2e::nativeEngine(r.saverName);
    }

    // Every file of the package at its place, and the uninstall entry under root.
    void expectInstalled(const InstallerRecipe& r, HKEY root = HKEY_LOCAL_MACHINE) {
        const Manifest m = manifestOf(r);
        const std::string data = dataDir(r);
        EXPECT_EQ(readBytes(engine(r)), m.slots[kSlotEngine]->bytes);
        EXPECT_EQ(readBytes(nativeEngine(r)), m.slots[kSlotEngine]->bytes);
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
        EXPECT_FALSE(fileExists(nativeEngine(r)));
        EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, r.saverName, "DisplayName"), "<none>");
        EXPECT_EQ(uninstallValue(HKEY_CURRENT_USER, r.saverName, "DisplayName"), "<none>");
        expectKeptFilesKept();
    }
    void expectKeptFilesKept() {
        for (const std::string& path : keep_) EXPECT_TRUE(fileExists(path)) << path;
    }

    std::optional<RegisteredFlashPlayer> player_;
    std::vector<std::string> savers_;
    std::vector<std::string> installers_;
    std::vector<std::string> keep_;
};

}  // namespace e2e
