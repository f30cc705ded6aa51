/*
 * Checks the rules behind a screen saver removing itself, one table per rule. It covers how the
 * uninstall command line is read, including the helper switch that carries a wait handle and a
 * target file, and that helperArguments builds a line that parses back to the same values. It also
 * covers how the running engine's path is spelled under WOW64 and matched to a file step, and
 * which report kind, text and exit code a set of removal outcomes gives. Each table sets a
 * SCOPED_TRACE per case, so a failure names the case that broke.
 */
#include "uninstall/uninstall_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expectation for parseUninstallArguments: the quiet and helper flags, and the handle and
// target the helper switch carries; whenever helper is false the handle is 0 and the target empty.
struct ArgumentsCase {
    std::string commandLine;
    bool quiet;
    bool helper;
    std::uint32_t handle;
    std::string target;
};

// Switches match without case, with / or -, in any order and around extra spaces, and a quoted
// "/q" still counts; "/qq" and "/u/q" are not the quiet switch. The helper switch needs a decimal
// number from 1 to 4294967295 and a nonempty target; if any part fails, the result has helper
// false, handle 0 and target empty, never a partial value.
TEST(UninstallArguments, QuietAndTheHelpersSwitch) {
    const std::vector<ArgumentsCase> cases = {
        {"/u", false, false, 0, ""},
        {"/u /q", true, false, 0, ""},
        {"  /U   /Q  ", true, false, 0, ""},
        {"-u -q", true, false, 0, ""},
        {"/q /u", true, false, 0, ""},
        {"/u /qq", false, false, 0, ""},
        {"/u/q", false, false, 0, ""},
        {"/u \"/q\"", true, false, 0, ""},
        {"", false, false, 0, ""},
        {"/u /nrv-remove-after=123 \"C:\\windows\\Sysnative\\Aquarium Saver.scr\"", false, true,
         123, "C:\\windows\\Sysnative\\Aquarium Saver.scr"},
        {"/u /NRV-REMOVE-AFTER=4294967295 C:\\x.scr", false, true, 4294967295u, "C:\\x.scr"},
        // One past what a handle holds, no number, zero, letters: no helper.
        {"/u /nrv-remove-after=4294967296 C:\\x.scr", false, false, 0, ""},
        {"/u /nrv-remove-after= C:\\x.scr", false, false, 0, ""},
        {"/u /nrv-remove-after=0 C:\\x.scr", false, false, 0, ""},
        {"/u /nrv-remove-after=12a C:\\x.scr", false, false, 0, ""},
        // The switch alone, or with an empty target, deletes nothing.
        {"/u /nrv-remove-after=123", false, false, 0, ""},
        {"/u /nrv-remove-after=123 \"\"", false, false, 0, ""},
    };
    // Each case is parsed on its own, so an earlier case leaves nothing behind for the next.
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.commandLine);
        const UninstallArguments a = parseUninstallArguments(c.commandLine);
        EXPECT_EQ(a.quiet, c.quiet);
        EXPECT_EQ(a.helper, c.helper);
        EXPECT_EQ(a.waitHandle, c.handle);
        EXPECT_EQ(a.helperTarget, c.target);
    }
}

// The target is quoted so a path with spaces stays one argument, and the round trip must give back
// handle 77 and the path character for character.
TEST(UninstallArguments, TheHelpersCommandLineReadsBack) {
    EXPECT_EQ(helperArguments(77, "C:\\windows\\Sysnative\\Sample Starfield.scr"),
              "/u /nrv-remove-after=77 \"C:\\windows\\Sysnative\\Sample Starfield.scr\"");
    const UninstallArguments a = parseUninstallArguments(
        helperArguments(77, "C:\\windows\\Sysnative\\Sample Starfield.scr"));
    EXPECT_TRUE(a.helper);
    EXPECT_EQ(a.waitHandle, 77u);
    EXPECT_EQ(a.helperTarget, "C:\\windows\\Sysnative\\Sample Starfield.scr");
}

// Input and expected result of engineAsStepsName: the engine's path, whether the process runs
// under WOW64, and the spelling the removal steps use for it.
struct EnginePathCase {
    std::string enginePath;
    bool wow64;
    std::string expected;
};

// With the Windows folder given as "C:\windows\" and its native alias as "C:\windows\Sysnative\",
// only a path inside that folder's system32, matched without case, is rewritten, and only under
// WOW64. For example, "C:\WINDOWS\SYSTEM32\Aquarium.scr" becomes
// "C:\windows\Sysnative\Aquarium.scr": the prefix takes the spelling passed in and the file name
// keeps its own. A path in syswow64 or in system32x, a path on another drive, and any path in a
// process not under WOW64 all stay as given.
TEST(RunningEngine, TheNativeSystemFolderIsReachedThroughSysnativeUnderWow64) {
    const std::vector<EnginePathCase> cases = {
        // The 64-bit list of programs starts the native copy; the 32-bit engine names it so.
        {"C:\\windows\\system32\\Aquarium.scr", true, "C:\\windows\\Sysnative\\Aquarium.scr"},
        {"C:\\WINDOWS\\SYSTEM32\\Aquarium.scr", true, "C:\\windows\\Sysnative\\Aquarium.scr"},
        {"C:\\windows\\syswow64\\Aquarium.scr", true, "C:\\windows\\syswow64\\Aquarium.scr"},
        // On 32-bit Windows system32 is the system folder itself.
        {"C:\\windows\\system32\\Aquarium.scr", false, "C:\\windows\\system32\\Aquarium.scr"},
        // A folder whose name only begins like it.
        {"C:\\windows\\system32x\\Aquarium.scr", true, "C:\\windows\\system32x\\Aquarium.scr"},
        {"D:\\windows\\system32\\Aquarium.scr", true, "D:\\windows\\system32\\Aquarium.scr"},
    };
    for (const EnginePathCase& c : cases) {
        SCOPED_TRACE(c.enginePath);
        EXPECT_EQ(
            engineAsStepsName(c.enginePath, c.wow64, "C:\\windows\\", "C:\\windows\\Sysnative\\"),
            c.expected);
    }
}

// runningEngineStep gives the index of the File step whose target equals the engine path without
// regard to case, or -1 if there is none; a Folder or UninstallEntry step with the same text never
// counts.
TEST(RunningEngine, IsTheFileStepThatNamesIt) {
    const std::vector<RemovalStep> steps = {
        {RemovalKind::Folder, "C:\\ProgramData\\Norvale\\Aquarium.scr"},
        {RemovalKind::File, "C:\\windows\\syswow64\\Aquarium.scr"},
        {RemovalKind::File, "C:\\windows\\Sysnative\\Aquarium.scr"},
        {RemovalKind::UninstallEntry, "C:\\windows\\Sysnative\\Aquarium.scr"},
    };
    EXPECT_EQ(runningEngineStep(steps, "c:\\WINDOWS\\syswow64\\aquarium.SCR"), 1);
    EXPECT_EQ(runningEngineStep(steps, "C:\\windows\\Sysnative\\Aquarium.scr"), 2);
    // Only a file step: a folder or an entry of the same text is not the engine.
    EXPECT_EQ(runningEngineStep(steps, "C:\\ProgramData\\Norvale\\Aquarium.scr"), -1);
    // Run from anywhere else, the engine is not the saver's and stays.
    EXPECT_EQ(runningEngineStep(steps, "C:\\Downloads\\Aquarium.scr"), -1);
    // A path that is only a prefix of a target does not match, because the whole path is compared.
    EXPECT_EQ(runningEngineStep(steps, "C:\\windows\\syswow64\\Aquarium.sc"), -1);
    EXPECT_EQ(runningEngineStep(steps, ""), -1);
}

// The step, whether its target was there before removal, and whether it still remains afterwards.
RemovalOutcome outcome(RemovalKind kind, const char* target, bool wasThere, bool remains) {
    return RemovalOutcome{RemovalStep{kind, target}, wasThere, remains};
}

// One report expectation: the outcomes of the steps, what became of the running engine, and the
// kind, text and exit code the report must carry.
struct ReportCase {
    const char* what;
    std::vector<RemovalOutcome> outcomes;
    EngineFate engine;
    ReportKind kind;
    std::string text;
    int exitCode;
};

// Any step that still remains makes an Error with exit code 1603 that lists each remaining target
// on its own line. A folder is listed without its trailing backslash, and an uninstall entry as
// "its entry in the list of programs". EngineFate::Stays adds the engine path, the last argument,
// to that list. EngineFate::AtRestart with nothing else left gives an Information with 3010.
TEST(UninstallReport, SaysWhatWasRemovedAndWhatRemains) {
    // Three targets, each in the three states a step can end in: removed, still there, and never
    // there.
    const RemovalOutcome folderGone =
        outcome(RemovalKind::Folder, "C:\\ProgramData\\Norvale\\Aquarium\\", true, false);
    const RemovalOutcome folderStays =
        outcome(RemovalKind::Folder, "C:\\ProgramData\\Norvale\\Aquarium\\", true, true);
    const RemovalOutcome folderAbsent =
        outcome(RemovalKind::Folder, "C:\\ProgramData\\Norvale\\Aquarium\\", false, false);
    const RemovalOutcome engineGone =
        outcome(RemovalKind::File, "C:\\windows\\syswow64\\Aquarium.scr", true, false);
    const RemovalOutcome engineAbsent =
        outcome(RemovalKind::File, "C:\\windows\\syswow64\\Aquarium.scr", false, false);
    const RemovalOutcome entryGone = outcome(RemovalKind::UninstallEntry, "Aquarium", true, false);
    const RemovalOutcome entryStays = outcome(RemovalKind::UninstallEntry, "Aquarium", true, true);
    const RemovalOutcome entryAbsent =
        outcome(RemovalKind::UninstallEntry, "Aquarium", false, false);

    // Finding any part, or removing the running engine after it exits (EngineFate::AfterExit), is
    // enough for "was removed" with code 0. Only when nothing was found and the engine is not the
    // saver's does the text say it is not installed, with 1605.
    const std::vector<ReportCase> cases = {
        {"all removed, the engine after it ends",
         {folderGone, engineGone, entryGone},
         EngineFate::AfterExit,
         ReportKind::Information,
         "Aquarium Screen Saver was removed from this computer.",
         0},
        {"nothing there and the engine runs from elsewhere",
         {folderAbsent, engineAbsent, entryAbsent},
         EngineFate::NotTheSavers,
         ReportKind::Information,
         "Aquarium Screen Saver is not installed. Nothing was removed.",
         1605},
        {"no steps at all",
         {},
         EngineFate::NotTheSavers,
         ReportKind::Information,
         "Aquarium Screen Saver is not installed. Nothing was removed.",
         1605},
        {"only the running engine was left of it",
         {folderAbsent, engineAbsent, entryAbsent},
         EngineFate::AfterExit,
         ReportKind::Information,
         "Aquarium Screen Saver was removed from this computer.",
         0},
        {"a part found is enough",
         {folderAbsent, engineAbsent, entryGone},
         EngineFate::NotTheSavers,
         ReportKind::Information,
         "Aquarium Screen Saver was removed from this computer.",
         0},
        {"the data folder held open",
         {folderStays, engineGone, entryGone},
         EngineFate::AfterExit,
         ReportKind::Error,
         "Aquarium Screen Saver could not be removed completely. These remain:\r\n\r\n"
         "C:\\ProgramData\\Norvale\\Aquarium\r\n\r\n"
         "Close the programs that use them, then remove them by hand.",
         1603},
        {"folder and entry stay",
         {folderStays, engineGone, entryStays},
         EngineFate::AfterExit,
         ReportKind::Error,
         "Aquarium Screen Saver could not be removed completely. These remain:\r\n\r\n"
         "C:\\ProgramData\\Norvale\\Aquarium\r\nits entry in the list of programs\r\n\r\n"
         "Close the programs that use them, then remove them by hand.",
         1603},
        {"the engine's own file stays",
         {folderGone, engineGone, entryGone},
         EngineFate::Stays,
         ReportKind::Error,
         "Aquarium Screen Saver could not be removed completely. These remain:\r\n\r\n"
         "C:\\windows\\Sysnative\\Aquarium.scr\r\n\r\n"
         "Close the programs that use them, then remove them by hand.",
         1603},
        {"the engine's own file at restart",
         {folderGone, engineGone, entryGone},
         EngineFate::AtRestart,
         ReportKind::Information,
         "Aquarium Screen Saver was removed. Its last file is deleted when Windows restarts.",
         3010},
    };
    // The engine path is given in its Sysnative spelling, and that is the text listed when the
    // engine stays.
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.what);
        const UninstallReport report = uninstallReport("Aquarium", c.outcomes, c.engine,
                                                       "C:\\windows\\Sysnative\\Aquarium.scr");
        EXPECT_EQ(report.kind, c.kind);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(report.exitCode, c.exitCode);
    }
}

// "Aquarium" is followed by " Screen Saver", while "Wavesaver Classics" is used as it stands; no
// outcomes and an empty engine path still give the not-installed text.
TEST(UninstallReport, TheQuestionAndTheNameOfASaverThatSaysSo) {
    EXPECT_EQ(uninstallQuestion("Aquarium"),
              "Remove Aquarium Screen Saver and all of its files from this computer?");
    EXPECT_EQ(uninstallReport("Wavesaver Classics", {}, EngineFate::NotTheSavers, "").text,
              "Wavesaver Classics is not installed. Nothing was removed.");
}

// Neither report takes outcomes, so neither lists anything that remains. A saver whose name is not
// a plain file name gets an Error with code 87, and folders Windows did not report get an Error
// with 1603.
TEST(UninstallReport, CallsThatCannotBeServedTouchNothing) {
    const UninstallReport bad = badCallReport();
    EXPECT_EQ(bad.kind, ReportKind::Error);
    EXPECT_EQ(bad.text,
              "This screen saver cannot remove itself: its name is not a plain file name.");
    EXPECT_EQ(bad.exitCode, 87);
    const UninstallReport unknown = foldersUnknownReport("Aquarium");
    EXPECT_EQ(unknown.kind, ReportKind::Error);
    EXPECT_EQ(unknown.text,
              "Aquarium Screen Saver could not be removed: Windows did not tell where its files "
              "are.");
    EXPECT_EQ(unknown.exitCode, 1603);
}

}  // namespace
