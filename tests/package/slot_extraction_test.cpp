// Which slots a run extracts, and when: one table over the header flags, and the boundaries
// where the stub and the tool could part (a quiet run and the licence, "/q" and the preview,
// the slot numbers around 0 and 10).
#include "package/slot_extraction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using E = SlotExtraction;

InstallerHeader headerWith(std::uint8_t installMode, bool flash, bool license, bool postInstall) {
    InstallerHeader header;
    header.installMode = installMode;
    header.carriesFlashInstaller = flash ? 1 : 0;
    header.hasLicense = license ? 1 : 0;
    header.hasPostInstallFile = postInstall ? 1 : 0;
    return header;
}

TEST(SlotExtraction, EverySlotByTheHeaderFlags) {
    struct Case {
        const char* what;
        InstallerHeader header;
        SlotExtraction when[kSlotCount];
    };
    const E S = E::AtStartUp, F = E::AtStartUpWithForm, B = E::AtStartUpAndInstall,
            I = E::AtInstall, N = E::Never;
    const Case cases[] = {
        {"every flag set", headerWith(1, true, true, true), {N, S, S, S, F, B, I, I, I, I, I}},
        {"no flag set", headerWith(1, false, false, false), {N, S, N, S, N, N, I, I, I, I, I}},
        {"a quiet package", headerWith(4, true, true, true), {N, S, S, N, F, B, I, I, I, I, I}},
        {"installMode 0 shows nothing, yet extracts the preview",
         headerWith(0, false, false, false),
         {N, S, N, S, N, N, I, I, I, I, I}},
        {"installMode 5, one past quiet",
         headerWith(5, false, true, false),
         {N, S, N, S, F, N, I, I, I, I, I}},
        {"installMode 255", headerWith(255, false, false, true), {N, S, N, S, N, B, I, I, I, I, I}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
            EXPECT_EQ(slotExtraction(c.header, slot), c.when[slot]) << "slot " << slot;
        }
    }
}

TEST(SlotExtraction, AHeaderFlagCountsWhateverItsNonZeroValue) {
    InstallerHeader header = headerWith(1, false, false, false);
    header.carriesFlashInstaller = 2;
    header.hasLicense = 255;
    header.hasPostInstallFile = 7;
    EXPECT_EQ(slotExtraction(header, kSlotFlashInstaller), E::AtStartUp);
    EXPECT_EQ(slotExtraction(header, kSlotLicense), E::AtStartUpWithForm);
    EXPECT_EQ(slotExtraction(header, kSlotPostInstall), E::AtStartUpAndInstall);
}

TEST(SlotExtraction, NoSlotPastTheTable) {
    const InstallerHeader header = headerWith(1, true, true, true);
    EXPECT_EQ(slotExtraction(header, kSlotCount), E::Never);
    EXPECT_EQ(slotExtraction(header, 255), E::Never);
    EXPECT_FALSE(extractedAtStartUp(header, kSlotCount, false));
    EXPECT_FALSE(extractedBySomeRun(header, kSlotCount));
}

// A quiet run never shows the licence, so it never extracts it; every other start-up slot is
// the same for a quiet run and a shown one.
TEST(ExtractedAtStartUp, AQuietRunSkipsTheLicenceOnly) {
    const InstallerHeader header = headerWith(1, true, true, true);
    struct Case {
        std::size_t slot;
        bool shown;
        bool quiet;
    };
    const Case cases[] = {
        {0, false, false}, {1, true, true},   {2, true, true},
        {3, true, true},   {4, true, false},  {5, true, true},
        {6, false, false}, {8, false, false}, {10, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        EXPECT_EQ(extractedAtStartUp(header, c.slot, false), c.shown);
        EXPECT_EQ(extractedAtStartUp(header, c.slot, true), c.quiet);
    }
}

// "/q" makes the run quiet but leaves the preview to the header: only the header's own quiet
// mode skips it.
TEST(ExtractedAtStartUp, OnlyTheHeaderQuietModeSkipsThePreview) {
    InstallerHeader header;
    for (int mode : {0, 1, 2, 3, 5, 8, 9, 255}) {
        header.installMode = static_cast<std::uint8_t>(mode);
        EXPECT_TRUE(extractedAtStartUp(header, kSlotPreview, true)) << mode;
    }
    header.installMode = 4;
    EXPECT_FALSE(extractedAtStartUp(header, kSlotPreview, true));
}

// What a package must fill: a licence in a package that is always quiet is never read.
TEST(ExtractedBySomeRun, TheSlotsAPackageMustFill) {
    struct Case {
        const char* what;
        InstallerHeader header;
        bool filled[kSlotCount];
    };
    const Case cases[] = {
        {"shown, every flag",
         headerWith(1, true, true, true),
         {false, true, true, true, true, true, true, true, true, true, true}},
        {"shown, no flag",
         headerWith(2, false, false, false),
         {false, true, false, true, false, false, true, true, true, true, true}},
        {"quiet, every flag",
         headerWith(4, true, true, true),
         {false, true, true, false, false, true, true, true, true, true, true}},
        {"installMode 3, one below quiet, with a licence",
         headerWith(3, false, true, false),
         {false, true, false, true, true, false, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
            EXPECT_EQ(extractedBySomeRun(c.header, slot), c.filled[slot]) << "slot " << slot;
        }
    }
}

}  // namespace
