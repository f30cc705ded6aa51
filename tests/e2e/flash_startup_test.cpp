// The Flash Player steps of the start-up end to end, with the substitute control and the
// substitute player installer: a preview movie the player cannot play or no control can be
// made for (install without the form), no player at all, a carried installer that does not register
// the control, Windows NT 4.0 (Wine reports it for one program), and a silent update that lets the
// form come up.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/installed_saver.h"
#include "tests/e2e/installer_session.h"
#include "tests/e2e/launcher_record.h"
#include "tests/e2e/scoped_environment.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"
#include "tests/flash/fake_flash_registration.h"

namespace {

using e2e::InstallerRecipe;
using e2e::InstallerSession;
using e2e::kCloseLine;
using e2e::noticeLine;

constexpr char kKnownInstallerName[] = "install_flash_player_10_active_x.exe";

// The saver removed before and after the test, and no player registered at either time.
class Cleanup {
  public:
    explicit Cleanup(const InstallerRecipe& recipe) : saver_(recipe.saverName) {
        unregisterFakeFlashControl();
    }
    ~Cleanup() {
        unregisterFakeFlashControl();
        // The visible run of the substitute installer waits for its window to be closed.
        while (HWND window = FindWindowA(nullptr, "Substitute Flash Player Installer")) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            robot::waitForWindowGone(window, 5000);
        }
    }

  private:
    e2e::InstalledSaver saver_;
};

InstallerRecipe carryingTheSubstituteInstaller() {
    InstallerRecipe recipe;
    recipe.flashInstallerName = kKnownInstallerName;
    recipe.flashInstallerBytes = e2e::readBytes(e2e::fakeFlashInstallerPath());
    return recipe;
}

bool formEverVisible() {
    robot::WindowQuery query;
    query.className = "TInstallerForm";
    return robot::findWindow(query) != nullptr;
}

// A preview movie that cannot be played, because it is newer than the installed player or
// because no control can be created for it: the saver is installed at once, the preparation
// window showing the progress, and the form never appears.
TEST(FlashStartup, AMovieThePlayerCannotPlayInstallsWithoutTheForm) {
    const struct {
        const char* what;
        std::uint8_t swfVersion;    // the substitute player is version 10
        const char* failedCreates;  // creations of the substitute control that fail
    } cases[] = {
        {"a movie newer than the player (-410)", 11, nullptr},
        // More than every probe and the 10000 attempts of the panel together make.
        {"a player whose control cannot be created (-403)", 10, "1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe recipe;
        recipe.installMode = kInstallModeFlash;
        recipe.preview = e2e::PreviewFile::Movie;
        recipe.movie = e2e::smallMovie(c.swfVersion);
        Cleanup cleanup(recipe);
        e2e::RegisteredFlashPlayer player;
        ASSERT_TRUE(player.ok());
        std::optional<e2e::ScopedEnvironment> failing;
        if (c.failedCreates) failing.emplace("NRV_FAKE_FLASH_FAIL_CREATES", c.failedCreates);
        const std::string installer = e2e::writeInstaller(recipe, "unplayable movie setup.exe");

        InstallerSession session;
        session.confirmAnswer = IDNO;
        ASSERT_TRUE(session.start(installer));
        // Watch the preparation window until the control-panel question comes.
        std::vector<std::string> texts;
        std::string caption;
        bool formSeen = false;
        const DWORD start = GetTickCount();
        HWND question = nullptr;
        while (!question && GetTickCount() - start < 60000) {
            robot::WindowQuery query;
            query.className = "TpreparingInstallWnd";
            if (HWND preparing = robot::findWindow(query)) {
                // The text the window system keeps for the label, read without a message: the
                // installer is busy installing and answers messages only between its steps.
                const std::string text = robot::keptText(robot::findChild(preparing, "Static"));
                if (!text.empty() && (texts.empty() || texts.back() != text)) texts.push_back(text);
                caption = robot::keptText(preparing);
            }
            formSeen = formSeen || formEverVisible();
            question = robot::waitForMessageBox("Confirm", 0, nullptr, 1);
        }
        ASSERT_NE(question, nullptr);
        // The window as the question finds it: the install may have run whole between two looks.
        robot::WindowQuery query;
        query.className = "TpreparingInstallWnd";
        HWND preparing = robot::findWindow(query);
        ASSERT_NE(preparing, nullptr);
        caption = robot::keptText(preparing);
        const std::string last = robot::keptText(robot::findChild(preparing, "Static"));
        if (texts.empty() || texts.back() != last) texts.push_back(last);
        EXPECT_EQ(caption, "Install Screen Saver: Coral Reef");
        EXPECT_EQ(texts.back(), "Installation Successful.");
        // "Installing Screen Saver..." stands there only while the install runs; a busy machine
        // can miss it, so it is required only in its place: never after the final text.
        const auto installing = std::find(texts.begin(), texts.end(), "Installing Screen Saver...");
        EXPECT_TRUE(installing == texts.end() || installing + 1 < texts.end())
            << "seen: " << ::testing::PrintToString(texts);
        EXPECT_EQ(session.finish(), 0u);
        EXPECT_FALSE(formSeen);
        // The question is the only box: no licence was put up for acceptance.
        ASSERT_EQ(session.boxes().size(), 1u);
        EXPECT_EQ(session.boxes()[0].caption, "Confirm");
        EXPECT_TRUE(e2e::pathExists(e2e::saverDataDir(recipe.saverName) + "saver.dat"));
        EXPECT_EQ(
            session.record(),
            (std::vector<std::string>{noticeLine(e2e::kReadHeader),
                                      noticeLine(e2e::makeActiveNotice(e2e::engineNameOf(recipe))),
                                      kCloseLine, "exit 0"}));
        DeleteFileA(installer.c_str());
    }
}

TEST(FlashStartup, NoPlayerAndNoneCarried) {
    InstallerRecipe recipe;
    Cleanup cleanup(recipe);
    const std::string installer = e2e::writeInstaller(recipe, "no player setup.exe");
    InstallerSession session;
    ASSERT_TRUE(session.start(installer));
    EXPECT_EQ(session.finish(), 0u);
    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(session.boxes()[0].caption, "Information");
    EXPECT_EQ(session.boxes()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(std::regex_match(
        session.boxes()[0].text,
        std::regex("This screen saver requires the latest Adobe Flash Player for Internet "
                   "Explorer\\.\r\n\r\nPlease download the free player from http\\S+ and retry "
                   "this installation\\.")))
        << session.boxes()[0].text;
    EXPECT_EQ(session.record(),
              (std::vector<std::string>{noticeLine(e2e::kReadHeader), kCloseLine, "exit 0"}));
    EXPECT_FALSE(formEverVisible());
    DeleteFileA(installer.c_str());
}

// The carried installer runs silently but registers nothing: it is started again, visibly, the
// form is moved out of sight, and the start-up reports -416.
TEST(FlashStartup, ACarriedInstallerThatRegistersNothing) {
    InstallerRecipe recipe = carryingTheSubstituteInstaller();
    Cleanup cleanup(recipe);
    const std::string log = e2e::tempFolder() + "substitute installer log.txt";
    DeleteFileA(log.c_str());
    e2e::ScopedEnvironment logEnv("NRV_FAKE_INSTALLER_LOG", log);
    e2e::ScopedEnvironment registers("NRV_FAKE_INSTALLER_REGISTERS", "0");
    const std::string installer = e2e::writeInstaller(recipe, "failing player setup.exe");

    InstallerSession session;
    ASSERT_TRUE(session.start(installer));
    HWND box = robot::waitForMessageBox("Error", 0, nullptr, 60000);
    ASSERT_NE(box, nullptr);
    HWND form = FindWindowA("TInstallerForm", nullptr);
    ASSERT_NE(form, nullptr);
    const RECT where = robot::windowRect(form);
    EXPECT_EQ(where.left, -3000);
    EXPECT_EQ(where.top, -3000);
    EXPECT_EQ(session.finish(), 0u);
    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(session.boxes()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(std::regex_match(
        session.boxes()[0].text,
        std::regex("Adobe Flash Player Installation Failed\\.\r\n\r\nThis screen saver requires "
                   "the Adobe Flash Player\\. Please download and install the latest Adobe Flash "
                   "Player for Internet Explorer from http\\S+ then retry this installation\\.")))
        << session.boxes()[0].text;
    // Silently with "/s" and hidden, then once more without arguments, shown normally. (Its
    // window does not outlive the test's launcher, whose job object ends the processes it
    // started.)
    EXPECT_EQ(e2e::readLogLines(log), (std::vector<std::string>{"args=/s show=0", "args= show=1"}));
    EXPECT_EQ(session.record(),
              (std::vector<std::string>{noticeLine(e2e::kReadHeader), kCloseLine, "exit 0"}));
    DeleteFileA(log.c_str());
    DeleteFileA(installer.c_str());
}

// Wine reports Windows NT 4.0 to a program named in AppDefaults. The installer is a 32-bit process
// on 64-bit Windows, which is OS code 7 whatever version it is told: the carried installer that
// NT 4.0 would refuse (its row needs major version 9) is no reason to stop, the player found is
// new enough, and the form comes up. (The refusal itself is decided from the OS code, and tested
// from a table of codes; no 32-bit process under WOW64 can see code 4.)
TEST(FlashStartup, NoWindowsNt4RefusalOn64BitWindows) {
    InstallerRecipe recipe = carryingTheSubstituteInstaller();
    recipe.flashAXInstallerVersion = 1;
    Cleanup cleanup(recipe);
    e2e::RegisteredFlashPlayer player;
    const std::string exeName = "nt4 reef setup.exe";
    const std::string key = std::string("Software\\Wine\\AppDefaults\\") + exeName;
    HKEY appKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &appKey, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(appKey, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("nt40"), 5);
    RegCloseKey(appKey);
    const std::string installer = e2e::writeInstaller(recipe, exeName);

    InstallerSession session;
    ASSERT_TRUE(session.start(installer));
    HWND form = session.waitForForm(60000);
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(session.boxes().empty());
    HWND cancel = robot::findChild(form, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    robot::clickButton(cancel, true);
    EXPECT_EQ(session.finish(), 0u);
    DeleteFileA(installer.c_str());
}

// No player; the carried installer registers the control silently and the control answers:
// the start-up goes on to the form.
TEST(FlashStartup, ASilentUpdateThenTheForm) {
    InstallerRecipe recipe = carryingTheSubstituteInstaller();
    Cleanup cleanup(recipe);
    const std::string log = e2e::tempFolder() + "substitute installer log 2.txt";
    DeleteFileA(log.c_str());
    e2e::ScopedEnvironment logEnv("NRV_FAKE_INSTALLER_LOG", log);
    e2e::ScopedEnvironment dll("NRV_FAKE_FLASH_DLL", e2e::fakeFlashControlPath());
    e2e::ScopedEnvironment version("NRV_FAKE_FLASH_VERSION", "WIN 10,0,12,36");
    const std::string installer = e2e::writeInstaller(recipe, "updating setup.exe");

    InstallerSession session;
    ASSERT_TRUE(session.start(installer));
    HWND form = session.waitForForm(60000);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(session.boxes().empty());
    EXPECT_EQ(robot::windowText(form), "Install Screen Saver: Coral Reef");
    EXPECT_EQ(e2e::readLogLines(log), std::vector<std::string>{"args=/s show=0"});
    HWND cancel = robot::findChild(form, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    robot::clickButton(cancel, true);
    EXPECT_EQ(session.finish(), 0u);
    DeleteFileA(log.c_str());
    DeleteFileA(installer.c_str());
}

}  // namespace
