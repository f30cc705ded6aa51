// The Flash steps of the start-up with the substitute installer and control: the silent run
// and the probe after it, the visible run after a failed probe, missing installers, and the
// refusals before anything is run.
#include "flash/flash_update.h"
#include "flash_test_support.h"

namespace {

// Registration at static initialisation makes gtest run the environment's SetUp once, before any
// test in this program.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FlashTestEnvironment);

// A name the argument rules answer with "/s".
constexpr char kKnownName[] = "install_flash_player_active_x.exe";
// The title of the substitute installer's window on a visible run. Tests look for it and close it
// by this title.
constexpr char kInstallerWindow[] = "Substitute Flash Player Installer";

// Adds work and vendor folders, hooks that count form moves and extractions, and a way to mark an
// installer as carried in the run's header.
class UpdateTest : public FlashTest {
  protected:
    void SetUp() override {
        FlashTest::SetUp();
        // Both folders end in a backslash, because paths are built by plain concatenation with a
        // file name.
        run_.folders.workDir = folder_ + "work\\";
        run_.folders.vendorDataDir = folder_ + "vendor\\";
        ::CreateDirectoryA(run_.folders.workDir.c_str(), nullptr);
        ::CreateDirectoryA(run_.folders.vendorDataDir.c_str(), nullptr);
        setVariable("NRV_FAKE_FLASH_DLL", fakeControlWithoutVersion());
        setVariable("NRV_FAKE_FLASH_VERSION", "WIN 10,0,12,36");
        // The installer's probes are 20 pauses: long enough for a started program to register.
        setFlashProbePause(250);
        hooks_.moveFormOutOfSight = [this] { ++moves_; };
        // Copies the substitute installer into extractTo_ under the name that the header gives
        // slot kSlotFlashInstaller. On failure it returns the Windows error code as the result.
        hooks_.extractInstaller = [this](RunState& run) {
            ++extractions_;
            const std::string& name = run.header.entries[kSlotFlashInstaller].name;
            return ::CopyFileA(fakeInstaller().c_str(), (extractTo_ + name).c_str(), FALSE)
                       ? kOk
                       : static_cast<ResultCode>(::GetLastError());
        };
        // The default destination. The unknown-name test points it at the vendor folder instead.
        extractTo_ = run_.folders.workDir;
    }
    // Closes any window a visible run left open before the base class deletes the test folder.
    void TearDown() override {
        closeInstallerWindow();
        FlashTest::TearDown();
    }

    // Row picks the required version: 0 gives 10.0.12 and 1 gives 9.0.124, per the rules table. A
    // row of 2 is outside that table.
    void carryInstaller(const std::string& name, std::uint8_t row = 0) {
        run_.header.carriesFlashInstaller = 1;
        run_.header.flashAXInstallerVersion = row;
        run_.header.entries[kSlotFlashInstaller].name = name;
    }

    // The visible run's window, once it is up; closed so that nothing stays behind.
    void closeInstallerWindow() {
        // Makes up to 100 tries, 50 ms apart, and returns as soon as no such window is found.
        for (int i = 0; i < 100; ++i) {
            HWND window = ::FindWindowA(nullptr, kInstallerWindow);
            if (!window) return;
            ::PostMessageA(window, WM_CLOSE, 0, 0);
            ::Sleep(50);
        }
    }
    // Waits up to about ten seconds (200 tries of 50 ms) for a visible run's window.
    bool waitForInstallerWindow() {
        for (int i = 0; i < 200; ++i) {
            if (::FindWindowA(nullptr, kInstallerWindow)) return true;
            ::Sleep(50);
        }
        return false;
    }

    RunState run_;
    FlashStartupValues values_;
    FlashStartupHooks hooks_;
    std::string extractTo_;
    int moves_ = 0;
    int extractions_ = 0;
};

// No player is registered and a known installer is carried in row 0. The expected outcome is a
// clean install: one extraction, one hidden run with "/s", no form move, and one control creation
// from the probe after the run.
TEST_F(UpdateTest, ASilentRunThatRegistersThePlayerLetsTheStartUpGoOn) {
    carryInstaller(kKnownName);
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), 0);
    EXPECT_EQ(values_.outcome, FlashUpdateOutcome::CleanInstall);
    EXPECT_FALSE(values_.installed.found);
    EXPECT_EQ(values_.requiredMajor, 10);
    EXPECT_EQ(values_.requiredRevision, 12);
    EXPECT_EQ(extractions_, 1);
    EXPECT_EQ(moves_, 0);
    const auto lines = waitForLines(installerLog_, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"args=/s show=0"}));  // SW_HIDE
    EXPECT_EQ(creations(), 1);  // the probe after the run found the registered control
}

// Calls the handler directly, with an unknown name and an installer that does not register. The
// hidden "/Q" run is followed by a failed probe, then a visible run with no arguments, and the
// handler returns -402.
TEST_F(UpdateTest, AFailedProbeStartsTheInstallerVisiblyAndGives402) {
    setVariable("NRV_FAKE_INSTALLER_REGISTERS", "0");
    ::CopyFileA(fakeInstaller().c_str(), (run_.folders.workDir + "other_player.exe").c_str(),
                FALSE);
    // A short pause keeps the failing probes quick.
    setFlashProbePause(20);
    EXPECT_EQ(handleFlashActiveXControlUpdate(run_.folders.workDir, "other_player.exe"), -402);
    EXPECT_TRUE(waitForInstallerWindow());
    const auto lines = waitForLines(installerLog_, 2);
    // SW_HIDE with "/Q" for a name the system does not know, then SW_SHOWNORMAL, no arguments.
    EXPECT_EQ(lines, (std::vector<std::string>{"args=/Q show=0", "args= show=1"}));
}

// Through the full start-up, an update after which no player is found returns
// kErrFlashUpdateFailed and moves the form aside once. The installer log still shows the hidden
// run followed by the visible one.
TEST_F(UpdateTest, AnUpdateThatFindsNoPlayerAfterwardsBecomes416AndHidesTheForm) {
    setVariable("NRV_FAKE_INSTALLER_REGISTERS", "0");
    setFlashProbePause(20);
    carryInstaller("install_flash_player_10_active_x.exe");
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), kErrFlashUpdateFailed);
    EXPECT_EQ(moves_, 1);
    EXPECT_TRUE(waitForInstallerWindow());
    const auto lines = waitForLines(installerLog_, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"args=/s show=0", "args= show=1"}));
}

// The direct call finds no installer file, and neither does the start-up, whose hook reports
// success without copying. Both return -401, and the form stays in place.
TEST_F(UpdateTest, AMissingInstallerFileIs401FromBothRuns) {
    setFlashProbePause(20);
    EXPECT_EQ(handleFlashActiveXControlUpdate(run_.folders.workDir, kKnownName), -401);

    carryInstaller(kKnownName);
    hooks_.extractInstaller = [this](RunState&) {
        ++extractions_;
        return kOk;  // extracted, but the file is gone again
    };
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), -401);
    EXPECT_EQ(moves_, 0);  // -401 is not turned into -416
    ::Sleep(300);
    EXPECT_TRUE(readLines(installerLog_).empty());  // nothing was started
}

// The extraction succeeds, but the start-up looks in the work folder and gives -401. Row 1 still
// sets the required version to 9.0.124.
TEST_F(UpdateTest, AnUnknownSlotTwoNameIsNotFoundInWorkDir) {
    // A name the system does not know is extracted to the vendor folder, not into WorkDir.
    carryInstaller("flash_setup.exe", 1);
    extractTo_ = run_.folders.vendorDataDir;
    setFlashProbePause(20);
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), -401);
    EXPECT_EQ(extractions_, 1);
    EXPECT_EQ(values_.requiredMajor, 9);
    EXPECT_EQ(values_.requiredRevision, 124);
    EXPECT_EQ(moves_, 0);
}

// Row 2 is refused right after the header is read. With a 1000 ms probe pause, any probe would
// take longer than the 500 ms allowed, so the time check shows none ran. The empty control log
// shows no control was created.
TEST_F(UpdateTest, AnInstallerRowOutsideTheTableIsRefusedBeforeAnythingRuns) {
    carryInstaller(kKnownName, 2);
    setFlashProbePause(1000);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), kErrFlashInstallerRow);
    EXPECT_LT(::GetTickCount() - start, 500u);  // no probe
    EXPECT_EQ(extractions_, 0);
    EXPECT_EQ(moves_, 0);
    EXPECT_TRUE(controlLog().empty());
}

// With no player and no installer, the outcome is PlayerRequired and the required major stays 0.
TEST_F(UpdateTest, NoPlayerAndNoInstallerIs402WithTheFormInPlace) {
    setFlashProbePause(20);
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), -402);
    EXPECT_EQ(values_.outcome, FlashUpdateOutcome::PlayerRequired);
    EXPECT_EQ(values_.requiredMajor, 0);
    EXPECT_EQ(extractions_, 0);
    EXPECT_EQ(moves_, 0);
}

// The control with a version is registered and reports major 10. With nothing carried, nothing is
// extracted.
TEST_F(UpdateTest, AFoundPlayerWithoutInstallerNeedsNothing) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), 0);
    EXPECT_EQ(values_.outcome, FlashUpdateOutcome::NothingToDo);
    EXPECT_TRUE(values_.installed.found);
    EXPECT_EQ(values_.installed.major, 10);
    EXPECT_EQ(extractions_, 0);
}

// The installer is still extracted once, but 10.0.12 meets row 1's 9.0.124, so it is never
// started.
TEST_F(UpdateTest, ANewEnoughPlayerLeavesTheCarriedInstallerUnrun) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));  // 10.0.12
    carryInstaller(kKnownName, 1);                                    // provides 9.0.124
    EXPECT_EQ(runFlashStartupSteps(run_, values_, hooks_), 0);
    EXPECT_EQ(values_.outcome, FlashUpdateOutcome::NothingToDo);
    EXPECT_EQ(extractions_, 1);
    ::Sleep(300);
    EXPECT_TRUE(readLines(installerLog_).empty());
}

}  // namespace
