// The version text of the player and the update decisions, from tables.
#include <gtest/gtest.h>

#include "flash/flash_update_rules.h"
#include "flash/flash_version.h"

namespace {

// One splitter row: the input text and the exact list of items it must come back as.
struct SplitCase {
    const char* text;
    std::vector<std::string> items;
};

// Spaces, tabs, line ends and the control codes below 32 all separate items, and those at either
// edge of an item are dropped. A comma between two commas or at the very end makes an empty item
// ("a," gives "a" and ""). A trailing comma followed by a space makes none ("a, " gives just "a").
// Double quotes group text with spaces, a doubled quote inside them stands for one quote, an
// unclosed quote runs to the end, and a quote inside an unquoted item stays as it is.
const SplitCase kSplitCases[] = {
    {"WIN 10,0,12,36", {"WIN", "10", "0", "12", "36"}},
    {"a,b", {"a", "b"}},
    {"  \t\r\na", {"a"}},
    {"\x01\x1f"
     "a \x20 b",
     {"a", "b"}},
    {"a,,b", {"a", "", "b"}},
    {"a, ,b", {"a", "", "b"}},
    {"a,", {"a", ""}},
    {"a, ", {"a"}},
    {",", {"", ""}},
    {",a", {"", "a"}},
    {"", {}},
    {"   ", {}},
    {"\"WIN 10\",0,12,36", {"WIN 10", "0", "12", "36"}},
    {"\"a\"\"b\",c", {"a\"b", "c"}},
    {"\"ab\"cd", {"ab", "cd"}},
    {"\"open", {"open"}},
    {"a\"b c", {"a\"b", "c"}},
    {"a!b", {"a!b"}},  // '!' is code 33, the first that is no separator
};

// SCOPED_TRACE prints the failing row's text, since every row runs inside one test.
TEST(SplitCommaText, SeparatorsQuotesAndEmptyItems) {
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCommaText(c.text), c.items);
    }
    // The string holds seven bytes with a NUL in the middle. Only "a" and "b" come back, so
    // nothing after the NUL byte is split into items.
    EXPECT_EQ(splitCommaText(std::string("a b\0c d", 7)), (std::vector<std::string>{"a", "b"}));
}

// A row for the version parser. The expected outputs use -1 where the parser must not write.
struct ParseCase {
    const char* text;
    bool ok;
    int major;  // -1: left as it was
    int revision;
};

// The text is split as above, then item 1 is read as major and item 3 as revision. "WIN
// 10,0,12,36" splits into WIN,10,0,12,36 and gives 10 and 12. "10,0,12,36", which has no platform
// word, gives 0 and 36. Fewer than four items fails with nothing written. A bad revision fails
// after major has already been written. Signs are accepted, and a major too large for an int
// fails.
const ParseCase kParseCases[] = {
    {"WIN 10,0,12,36", true, 10, 12},
    {"WIN 9,0,124,0", true, 9, 124},
    {"WIN 9", false, -1, -1},
    {"WIN 9,0", false, -1, -1},
    {"WIN 9,0,124", true, 9, 124},  // four items: WIN 9 0 124
    {"10,0,12,36", true, 0, 36},    // items counted from 0: the second and the fourth
    {"WIN x,0,12,36", false, -1, -1},
    {"WIN 10,0,1x,36", false, 10, -1},  // major is set before the revision fails
    {"WIN 10,0,,36", false, 10, -1},
    {"WIN +10,0,-12,36", true, 10, -12},
    {"WIN 99999999999,0,12,36", false, -1, -1},
    {"\"WIN\" 10 , 0 , 12 , 36", true, 10, 12},
    {"", false, -1, -1},
};

TEST(ParseFlashVersionString, MajorIsItemOneRevisionItemThree) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        // Both outputs start at -1 so that a row can check which of them the parser wrote.
        int major = -1;
        int revision = -1;
        EXPECT_EQ(parseFlashVersionString(c.text, major, revision), c.ok);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(revision, c.revision);
    }
}

// Only rows 0 and 1 exist. Row 0 requires 10 with revision 12 and row 1 requires 9 with revision
// 124. For any other row the call returns false and leaves the outputs alone.
TEST(RequiredFlashPlayerVersion, TwoRowsOnly) {
    int major = -1, revision = -1;
    EXPECT_TRUE(requiredFlashPlayerVersion(0, major, revision));
    EXPECT_EQ(major, 10);
    EXPECT_EQ(revision, 12);
    EXPECT_TRUE(requiredFlashPlayerVersion(1, major, revision));
    EXPECT_EQ(major, 9);
    EXPECT_EQ(revision, 124);
    // Resetting to -1 before each call shows that a refused row writes nothing.
    for (int row : {-1, 2, 255}) {
        major = revision = -1;
        EXPECT_FALSE(requiredFlashPlayerVersion(row, major, revision)) << row;
        EXPECT_EQ(major, -1);
    }
}

// Only OS code 4 with an installer version above 7 gives -455. Every other pair tried gives 0,
// including version 0 and OS codes below zero.
TEST(FlashInstallerRunsOn, OnlyNt4RefusesAboveSeven) {
    EXPECT_EQ(flashInstallerRunsOn(4, 9), -455);
    EXPECT_EQ(flashInstallerRunsOn(4, 8), -455);
    EXPECT_EQ(flashInstallerRunsOn(4, 7), 0);
    EXPECT_EQ(flashInstallerRunsOn(4, 0), 0);  // no installer carried
    for (int os : {-1, 0, 1, 2, 3, 5, 6, 7}) EXPECT_EQ(flashInstallerRunsOn(os, 10), 0) << os;
}

using O = FlashUpdateOutcome;

// One decision row: the player as detected, whether an installer is carried, the version that the
// carried installer's row requires, and the expected outcome.
struct DecisionCase {
    const char* what;
    FlashPlayerVersion installed;
    bool carries;
    int requiredMajor;
    int requiredRevision;
    FlashUpdateOutcome outcome;
};

// When no player is found, a carried installer gives CleanInstall even if partial version values
// are present, and no installer gives PlayerRequired. A found player with no installer needs
// nothing. Otherwise a lower major gives a major update, and a lower revision under the same major
// gives a minor update. A revision of 0 never triggers an update: 10.0.0 against 10.0.12 gives
// NothingToDo, but 10.0.11 gives MinorVersionUpdate.
const DecisionCase kDecisionCases[] = {
    {"9.0.115, row 1", {true, 9, 115}, true, 9, 124, O::MinorVersionUpdate},
    {"9.0.123, row 1", {true, 9, 123}, true, 9, 124, O::MinorVersionUpdate},
    {"9.0.124, row 1", {true, 9, 124}, true, 9, 124, O::NothingToDo},
    {"9.0.124, row 0", {true, 9, 124}, true, 10, 12, O::MajorVersionUpdate},
    {"10.0.22, row 0", {true, 10, 22}, true, 10, 12, O::NothingToDo},
    {"10.0.11, row 0", {true, 10, 11}, true, 10, 12, O::MinorVersionUpdate},
    {"10.0.12, row 0", {true, 10, 12}, true, 10, 12, O::NothingToDo},
    {"10, revision not read, row 0", {true, 10, 0}, true, 10, 12, O::NothingToDo},
    {"11.x, row 1", {true, 11, 1}, true, 9, 124, O::NothingToDo},
    {"11.x, row 0", {true, 11, 1}, true, 10, 12, O::NothingToDo},
    {"found with major 0, row 0", {true, 0, 0}, true, 10, 12, O::MajorVersionUpdate},
    {"found, no installer", {true, 3, 1}, false, 0, 0, O::NothingToDo},
    {"found with major 0, no installer", {true, 0, 0}, false, 0, 0, O::NothingToDo},
    {"not found, installer carried", {false, 0, 0}, true, 10, 12, O::CleanInstall},
    {"not found, partial values, installer", {false, 12, 5}, true, 10, 12, O::CleanInstall},
    {"not found, no installer", {false, 0, 0}, false, 0, 0, O::PlayerRequired},
};

TEST(DecideFlashPlayerUpdate, EveryRowOfTheTable) {
    for (const DecisionCase& c : kDecisionCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            decideFlashPlayerUpdate(c.installed, c.carries, c.requiredMajor, c.requiredRevision),
            c.outcome);
    }
    // Only the two kinds of update and a clean install start the installer.
    EXPECT_TRUE(runsFlashInstaller(O::MajorVersionUpdate));
    EXPECT_TRUE(runsFlashInstaller(O::MinorVersionUpdate));
    EXPECT_TRUE(runsFlashInstaller(O::CleanInstall));
    EXPECT_FALSE(runsFlashInstaller(O::NothingToDo));
    EXPECT_FALSE(runsFlashInstaller(O::PlayerRequired));
}

// Only the two exact lower-case names get "/s". Case counts, so a capital first letter or ".EXE"
// gets "/Q", as does any other name. A run that is not silent gets no arguments at all.
TEST(FlashInstallerArguments, KnownNamesAreSilentWithS) {
    EXPECT_EQ(flashInstallerArguments("install_flash_player_active_x.exe", true), "/s");
    EXPECT_EQ(flashInstallerArguments("install_flash_player_10_active_x.exe", true), "/s");
    EXPECT_EQ(flashInstallerArguments("Install_flash_player_active_x.exe", true), "/Q");
    EXPECT_EQ(flashInstallerArguments("install_flash_player_10_active_x.EXE", true), "/Q");
    EXPECT_EQ(flashInstallerArguments("other_player.exe", true), "/Q");
    EXPECT_EQ(flashInstallerArguments("install_flash_player_active_x.exe", false), "");
    EXPECT_EQ(flashInstallerArguments("other_player.exe", false), "");
}

// Values above 32 map to 0. Values of 32 and below come back unchanged, except 0, which becomes
// -7.
TEST(ShellExecuteResult, AboveThirtyTwoIsSuccess) {
    EXPECT_EQ(shellExecuteResult(33), 0);
    EXPECT_EQ(shellExecuteResult(42), 0);
    EXPECT_EQ(shellExecuteResult(32), 32);
    EXPECT_EQ(shellExecuteResult(2), 2);
    EXPECT_EQ(shellExecuteResult(5), 5);
    EXPECT_EQ(shellExecuteResult(1), 1);
    EXPECT_EQ(shellExecuteResult(0), -7);
}

}  // namespace
