// Detection of the installed player: from the registered file's version, else from the
// control's answer, with the process-wide cache. Every case runs in a process of its own.
#include "flash_test_support.h"

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FlashTestEnvironment);

// Before anything is registered the lookup returns -402 and empties the path, so the "left over"
// text shows that a failed lookup clears its output rather than leaving it alone. After
// registration it returns 0 and gives back exactly the path that was registered.
TEST_F(FlashTest, TheRegisteredFileIsFoundWithFullAccess) {
    std::string path = "left over";
    EXPECT_EQ(findFlashOCXFilePath(path), -402);
    EXPECT_EQ(path, "");
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    EXPECT_EQ(findFlashOCXFilePath(path), 0);
    EXPECT_EQ(path, fakeControlWithVersion());
}

TEST_F(FlashTest, FileVersionIsFoundWithoutCreatingAControl) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    // The control would answer 9,0,124, but the expected 10 and 12 come from the file's version,
    // so the file wins whenever it has one. No creation and an empty log show that the control is
    // never built in that case.
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 9,0,124,0");
    FlashPlayerVersion version;
    getFlashPlayerVersion(version, kStartupProbeAttempts);
    EXPECT_TRUE(version.found);
    EXPECT_EQ(version.major, 10);
    EXPECT_EQ(version.revision, 12);
    EXPECT_EQ(creations(), 0);
    EXPECT_TRUE(controlLog().empty());
}

TEST_F(FlashTest, ARegisteredFileThatIsGoneIsNoPlayer) {
    ASSERT_TRUE(registerFakeFlashControl(folder_ + "gone.ocx"));
    // The out value is preset to found with 7 and 7, so that the check below proves a missing file
    // resets all three fields to false and 0.
    FlashPlayerVersion version{false, 7, 7};
    getFlashPlayerVersionInfoFromFileProperties(version);
    EXPECT_FALSE(version.found);
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.revision, 0);
}

// The real 500 ms pause: three attempts take at least 1.5 s.
TEST_F(FlashTest, AnswerAtTheThirdAttemptThenFromTheCache) {
    setFlashProbePause(500);
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithoutVersion()));
    // With "2", the first two creations fail and the third succeeds. The log then holds two
    // "create failed" lines and a single "create" line.
    setVariable("NRV_FAKE_FLASH_FAIL_CREATES", "2");
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 9,0,124,0");
    int major = 0, revision = 0;
    // The process-wide cache starts empty. Each case runs in its own process, so no earlier case
    // can have filled it.
    EXPECT_FALSE(cachedFlashPlayerVersion(major, revision));

    FlashPlayerVersion version;
    const DWORD start = ::GetTickCount();
    getFlashPlayerVersion(version, kStartupProbeAttempts);
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_TRUE(version.found);
    EXPECT_EQ(version.major, 9);
    EXPECT_EQ(version.revision, 124);
    EXPECT_GE(elapsed, 1500u);
    const auto lines = controlLog();
    EXPECT_EQ(countLines(lines, "create failed"), 2);
    EXPECT_EQ(countLines(lines, "create"), 1);
    EXPECT_EQ(countLines(lines, "call GetVariable $version"), 1);
    EXPECT_EQ(countLines(lines, "destroyed"), 1);  // the probe's control is released
    EXPECT_TRUE(cachedFlashPlayerVersion(major, revision));
    EXPECT_EQ(major, 9);
    EXPECT_EQ(revision, 124);

    // The control's answer is changed after the first probe. The second call still reports 9 and
    // 124, takes less than one 500 ms pause, and leaves the creation count at 1. Together these
    // show that the answer came from the cache.
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 11,0,1,0");
    FlashPlayerVersion again;
    const DWORD secondStart = ::GetTickCount();
    getFlashPlayerVersion(again, kStartupProbeAttempts);
    EXPECT_LT(::GetTickCount() - secondStart, 400u);
    EXPECT_TRUE(again.found);
    EXPECT_EQ(again.major, 9);
    EXPECT_EQ(again.revision, 124);
    EXPECT_EQ(creations(), 1);
}

TEST_F(FlashTest, NoControlInTwentyAttempts) {
    // Registered but never creatable: the file has no version, so the control decides.
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithoutVersion()));
    // 1000 failures is more than the 20 attempts allowed, so every attempt fails. The expected 20
    // "create failed" lines confirm the attempt count.
    setVariable("NRV_FAKE_FLASH_FAIL_CREATES", "1000");
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 9,0,124,0");
    FlashPlayerVersion version;
    const DWORD start = ::GetTickCount();
    getFlashPlayerVersion(version, kStartupProbeAttempts);
    // The lower bound is 400 ms, that is 20 ms for each of the 20 failed attempts.
    EXPECT_GE(::GetTickCount() - start, 20u * 20u);
    EXPECT_FALSE(version.found);
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.revision, 0);
    EXPECT_EQ(countLines(controlLog(), "create failed"), 20);
    int major = 0, revision = 0;
    EXPECT_FALSE(cachedFlashPlayerVersion(major, revision));
}

TEST_F(FlashTest, NothingRegisteredAndNoAttemptsAllowed) {
    // The value is preset to found with 5 and 5, to show that a failed call clears found.
    FlashPlayerVersion version{true, 5, 5};
    EXPECT_EQ(getFlashPlayerVersionFromControl(version, 20), -402);
    EXPECT_FALSE(version.found);
    // Zero attempts is not an error: the call returns 0, but found stays false.
    EXPECT_EQ(getFlashPlayerVersionFromControl(version, 0), 0);
    EXPECT_FALSE(version.found);
}

TEST_F(FlashTest, AnAnswerThatIsNoVersionEndsTheProbe) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithoutVersion()));
    // "WIN 9" has no comma-separated parts, so it gives no version. The probe then stops after a
    // single creation instead of retrying.
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 9");
    FlashPlayerVersion version;
    EXPECT_EQ(getFlashPlayerVersionFromControl(version, 20), -402);
    EXPECT_FALSE(version.found);
    EXPECT_EQ(creations(), 1);  // a control existed: no further attempt

    // A control that gives no answer at all also yields -402, at the cost of exactly one more
    // creation. Neither kind of failed answer fills the cache.
    clearVariable("NRV_FAKE_FLASH_VERSION");  // the control does not answer at all
    EXPECT_EQ(getFlashPlayerVersionFromControl(version, 20), -402);
    EXPECT_FALSE(version.found);
    EXPECT_EQ(creations(), 2);
    int major = 0, revision = 0;
    EXPECT_FALSE(cachedFlashPlayerVersion(major, revision));
}

TEST_F(FlashTest, AFilledCacheAnswersTheProbeWithoutAControl) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithoutVersion()));
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 10,0,12,36");
    bool found = false;
    EXPECT_EQ(probeFlashPlayerControl(found, kAfterInstallerProbeAttempts), 0);
    EXPECT_TRUE(found);
    // After the first probe the control is unregistered and the pause is raised to 1000 ms. The
    // second probe still reports found, in under 500 ms and without a second creation, so it is
    // served entirely from the cache.
    unregisterFakeFlashControl();
    found = false;
    setFlashProbePause(1000);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(probeFlashPlayerControl(found, kAfterInstallerProbeAttempts), 0);
    EXPECT_LT(::GetTickCount() - start, 500u);  // not even one pause
    EXPECT_TRUE(found);
    EXPECT_EQ(creations(), 1);
}

}  // namespace
