#include "sys/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, FolderPartEndsAtTheLastBackslashOrColon) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\"}, {"C:b.txt", "C:"}, {"b.txt", ""},
        {"C:\\a\\", "C:\\a\\"},      {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(folderPartOf(c.path), c.folder) << c.path;
}

TEST(PathText, ParentOfARootIsNeverLongerThanItself) {
    const struct {
        const char* folder;
        const char* parent;
    } cases[] = {
        {"C:\\a\\b\\", "C:\\a\\"},
        {"C:\\a\\b", "C:\\a\\"},
        {"Q:\\", "Q:"},
        {"Q:", "Q:"},
        {"\\", ""},
        {"", ""},
        {"name", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(parentFolderOf(c.folder), c.parent) << c.folder;
}

// One backslash added or taken away, never more: a separator standing alone, a doubled one and
// an empty text are where the two could disagree.
TEST(PathText, TrailingBackslashAddedOrDroppedOnce) {
    const struct {
        const char* path;
        const char* with;
        const char* without;
    } cases[] = {
        {"C:\\a", "C:\\a\\", "C:\\a"},
        {"C:\\a\\", "C:\\a\\", "C:\\a"},
        {"C:\\a\\\\", "C:\\a\\\\", "C:\\a\\"},
        {"C:", "C:\\", "C:"},
        {"\\", "\\", ""},
        {"", "\\", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withTrailingBackslash(c.path), c.with) << c.path;
        EXPECT_EQ(withoutTrailingBackslash(c.path), c.without) << c.path;
    }
}

TEST(PathText, ExtensionIsLowerCasedAndTakenFromTheNameOnly) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"C:\\x\\Saver.SCR", ".scr"},       {"saver.scr", ".scr"}, {"C:\\x.y\\saver", ""},
        {"C:\\x\\archive.tar.DAT", ".dat"}, {"scr", ""},           {"C:\\x\\.Scr", ".scr"},
    };
    for (const auto& c : cases) EXPECT_EQ(lowerCaseExtension(c.path), c.extension) << c.path;
}

TEST(PathText, DeviceAndStreamNames) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        // The devices, in any letter case.
        {"CON", true},
        {"prn", true},
        {"Aux", true},
        {"nul", true},
        {"NUL", true},
        {"COM1", true},
        {"com9", true},
        {"LPT1", true},
        {"lPt9", true},
        // With an extension, one or more.
        {"Com1.txt", true},
        {"nul.tar.gz", true},
        {"AUX.", true},
        // Trailing dots and blanks, and blanks before the extension, are dropped by Windows.
        {"con.", true},
        {"con..", true},
        {"nul ", true},
        {"prn . .", true},
        {"LPT9 .log", true},
        {"com5  .x", true},
        // The superscript digits of Windows-1252 count as digits.
        {"COM\xB9", true},
        {"lpt\xB2.txt", true},
        {"LPT\xB3", true},
        // A colon anywhere: a stream or a drive.
        {"file.txt:stream", true},
        {"x:", true},
        {":", true},
        {"C:", true},
        {"a::$DATA", true},
        // Plain names: another digit, another length, another word.
        {"COM0", false},
        {"LPT0", false},
        {"COM10", false},
        {"LPT10", false},
        {"LPT", false},
        {"COM", false},
        {"CONSOLE", false},
        {"null", false},
        {"nuls.txt", false},
        {"con1", false},
        {"comA", false},
        {"COM\xB4", false},
        {"COM\xB9\xB9", false},
        {"auxiliary.txt", false},
        // The device word elsewhere than before the first dot, or after a leading blank.
        {"a.nul", false},
        {".con", false},
        {"my con.txt", false},
        {" nul", false},
        {"nul_1", false},
        {"saver.scr", false},
        {"", false},
        {".", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isDeviceOrStreamName(c.name), c.refused) << c.name;
}

}  // namespace
