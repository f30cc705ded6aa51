/*
 * Checks the startup decisions on their own, each test driving one function through a table of
 * cases. The functions cover how command-line parameters and the header's install mode pick a
 * display mode, and which preview each display mode shows. They also cover which outcome a startup
 * result and two flags lead to, when a quiet run opens the control panel, and which exit code a
 * run reports. A failing row is named by its trace text or by the values streamed after the check.
 */
#include "app/startup_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the exact parameters /q and /Q count, each occurrence once. Any count above zero forces
// display mode 4 whatever the header gave. The /quiet row shows that a longer parameter starting
// with /q is not counted.
TEST(ReadDisplayMode, QuietSwitchesOverrideTheHeaderAndAreCounted) {
    struct Case {
        const char* what;
        std::uint8_t installMode;
        std::vector<std::string> parameters;
        std::uint8_t displayMode;
        int quietSwitches;
    };
    const Case cases[] = {
        {"no parameters", 1, {}, 1, 0},
        {"/q", 1, {"/q"}, 4, 1},
        {"/Q twice", 8, {"/Q", "/q"}, 4, 2},
        {"quiet from the header alone", 4, {}, 4, 0},
        {"a longer parameter is not /q", 2, {"/quiet", "/l=12"}, 2, 0},
        {"/q among others", 5, {"/l=7", "/q", "x"}, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLineMode mode = readDisplayMode(c.installMode, c.parameters);
        EXPECT_EQ(mode.displayMode, c.displayMode);
        EXPECT_EQ(mode.quietSwitches, c.quietSwitches);
        EXPECT_EQ(mode.quietFromCommandLine(), c.quietSwitches > 0);
    }
}

// Indexes expected by every mode from 0 to 10, then checks 255 to pin down a value far past that
// range.
TEST(PreviewKind, ByDisplayMode) {
    const PreviewKind expected[] = {
        PreviewKind::None,    PreviewKind::Picture, PreviewKind::Movie, PreviewKind::Movie,
        PreviewKind::None,    PreviewKind::None,    PreviewKind::None,  PreviewKind::None,
        PreviewKind::Picture, PreviewKind::None,    PreviewKind::None,
    };
    for (int mode = 0; mode <= 10; ++mode) {
        EXPECT_EQ(previewKindOf(static_cast<std::uint8_t>(mode)), expected[mode]) << mode;
    }
    EXPECT_EQ(previewKindOf(255), PreviewKind::None);
}

// In these rows a nonzero result, negative or positive, gives Error whatever the flags. With a
// zero result, quiet gives QuietInstall and withoutForm gives InstallWithoutForm; no row sets both
// flags.
TEST(StartupOutcome, FirstMatchingRuleWins) {
    struct Case {
        ResultCode result;
        bool quiet;
        bool withoutForm;
        StartupOutcome outcome;
    };
    const Case cases[] = {
        {0, false, false, StartupOutcome::FormShown},
        {0, true, false, StartupOutcome::QuietInstall},
        {0, false, true, StartupOutcome::InstallWithoutForm},
        {-31, true, false, StartupOutcome::Error},
        {-38, false, true, StartupOutcome::Error},  // the install without the form failed
        {5, false, false, StartupOutcome::Error},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startupOutcome(c.result, c.quiet, c.withoutForm), c.outcome)
            << c.result << ' ' << c.quiet << ' ' << c.withoutForm;
    }
}

// The second argument says whether quiet came from the command line. The panel opens only when the
// header offers it and that argument is false.
TEST(QuietRunOpensControlPanel, OnlyWhenOfferedAndNotFromTheCommandLine) {
    InstallerHeader header;
    header.offerControlPanel = 1;
    EXPECT_TRUE(quietRunOpensControlPanel(header, false));
    EXPECT_FALSE(quietRunOpensControlPanel(header, true));
    header.offerControlPanel = 0;
    EXPECT_FALSE(quietRunOpensControlPanel(header, false));
}

// Every non-quiet row exits 0 even after a failure. A quiet run gives the startup code when it is
// nonzero and the install code when it is zero: quiet with 0 and -38 gives -38, and quiet with -31
// and 0 gives -31.
TEST(StartupExitCode, QuietRunsReportTheirFailure) {
    struct Case {
        bool quiet;
        ResultCode startup;
        ResultCode install;
        ResultCode exitCode;
    };
    const Case cases[] = {
        {false, 0, 0, 0},    {false, -31, 0, 0},  {false, 0, -38, 0},  {true, 0, 0, 0},
        {true, 0, -38, -38}, {true, -31, 0, -31}, {true, 183, 0, 183}, {true, -402, 0, -402},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startupExitCode(c.quiet, c.startup, c.install), c.exitCode)
            << c.quiet << ' ' << c.startup << ' ' << c.install;
    }
}

}  // namespace
