/*
 * Checks the table rules that turn a package entry into a target path and that accept or refuse
 * names, sizes and copy results. Every test runs rows of inputs through one free function and
 * compares each returned field. Most rows stream their inputs, so a failure names the row. The
 * destination rows use the same fixed folder set and saver folder, so expected paths can be
 * written out in full.
 */
#include "package/extraction_rules.h"

#include <gtest/gtest.h>

namespace {

// Every folder ends in a backslash, so an expected path is the folder string with the entry name
// appended directly. A fresh copy is returned on each call.
InstallerFolders folders() {
    InstallerFolders f;
    f.windowsDir = "C:\\windows\\";
    f.systemDir = "C:\\windows\\system32\\";
    f.sysNativeDir = "C:\\windows\\sysnative\\";
    f.vendorDataDir = "C:\\ProgramData\\Vendor\\";
    f.workDir = "C:\\work\\";
    return f;
}

// Passed apart from the folder set: kinds 1, 5, 6 and 10 land here, one level below vendorDataDir.
const std::string kSaverDir = "C:\\ProgramData\\Vendor\\Saver\\";

// An empty secondPath means no second copy is made; a row with an error result expects both paths
// empty.
struct DestinationCase {
    int kind;
    const char* name;
    int osCode;
    ResultCode result;
    const char* path;
    const char* secondPath;
};

TEST(ExtractionRules, DestinationByKind) {
    // Kind 2 adds the sysnative copy only for osCode 7. Kind 3 keeps the two exact player names in
    // workDir, and otherwise goes to vendorDataDir with ".dll" as the extension ("helper" becomes
    // "helper.dll"). Kind 4 renames only the exact lowercase "impborl.dat". Kinds 0, 8, 9, 11 and
    // -1 have no destination.
    const DestinationCase cases[] = {
        {1, "a.txt", 5, kOk, "C:\\ProgramData\\Vendor\\Saver\\a.txt", ""},
        {5, "a.txt", 5, kOk, "C:\\ProgramData\\Vendor\\Saver\\a.txt", ""},
        {6, "a.txt", 5, kOk, "C:\\ProgramData\\Vendor\\Saver\\a.txt", ""},
        {10, "a.txt", 5, kOk, "C:\\ProgramData\\Vendor\\Saver\\a.txt", ""},
        {2, "s.scr", 5, kOk, "C:\\windows\\system32\\s.scr", ""},
        {2, "s.scr", 7, kOk, "C:\\windows\\system32\\s.scr", "C:\\windows\\sysnative\\s.scr"},
        {3, "install_flash_player_10_active_x.exe", 5, kOk,
         "C:\\work\\install_flash_player_10_active_x.exe", ""},
        {3, "install_flash_player_active_x.exe", 5, kOk,
         "C:\\work\\install_flash_player_active_x.exe", ""},
        // Exact match only: another letter case is "any other name".
        {3, "Install_Flash_Player_Active_X.exe", 5, kOk,
         "C:\\ProgramData\\Vendor\\Install_Flash_Player_Active_X.dll", ""},
        {3, "helper.dat", 5, kOk, "C:\\ProgramData\\Vendor\\helper.dll", ""},
        {3, "helper", 5, kOk, "C:\\ProgramData\\Vendor\\helper.dll", ""},
        {4, "impborl.dat", 5, kOk, "C:\\work\\impborl.dll", ""},
        {4, "IMPBORL.DAT", 5, kOk, "C:\\work\\IMPBORL.DAT", ""},
        {4, "licence.rtf", 5, kOk, "C:\\work\\licence.rtf", ""},
        {7, "installer.swf", 7, kOk, "C:\\work\\installer.swf", ""},
        {0, "a", 5, kErrNoDestination, "", ""},
        {8, "a", 5, kErrNoDestination, "", ""},
        {9, "a", 5, kErrNoDestination, "", ""},
        {11, "a", 5, kErrNoDestination, "", ""},
        {-1, "a", 5, kErrNoDestination, "", ""},
    };
    // Only name and kind are set, so the rules are shown to depend on nothing else in the entry.
    for (const auto& c : cases) {
        PackageEntry entry;
        entry.name = c.name;
        entry.kind = c.kind;
        const Destination d = destinationFor(entry, folders(), kSaverDir, c.osCode);
        EXPECT_EQ(d.result, c.result) << c.kind << " " << c.name;
        EXPECT_EQ(d.path, c.path) << c.kind << " " << c.name;
        EXPECT_EQ(d.secondPath, c.secondPath) << c.kind << " " << c.name;
    }
}

// The text from the last dot of the final name is replaced, or the extension is appended when
// there is none. ".hidden" counts wholly as an extension, and a dot in a folder part such as
// "dir.x" is ignored.
TEST(ExtractionRules, ExtensionReplacement) {
    const struct {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"preview.jpg", ".BMP", "preview.BMP"},
        {"preview", ".BMP", "preview.BMP"},
        {"a.b.c", ".dll", "a.b.dll"},
        {".hidden", ".dll", ".dll"},
        {"dir.x\\name", ".dll", "dir.x\\name.dll"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceExtension(c.name, c.extension), c.expected) << c.name;
    }
}

// Only a path ending in lowercase ".dll" matches; "work.dll" as a folder does not count.
TEST(ExtractionRules, OnlyAnExactDllIsDeletedOnce) {
    EXPECT_TRUE(deletedOnceBeforeExtraction("C:\\work\\impborl.dll"));
    EXPECT_FALSE(deletedOnceBeforeExtraction("C:\\work\\impborl.DLL"));
    EXPECT_FALSE(deletedOnceBeforeExtraction("C:\\work\\saver.scr"));
    EXPECT_FALSE(deletedOnceBeforeExtraction("C:\\work.dll\\readme"));
}

// Mode 1 gives ".BMP", mode 8 gives ".jpg", and modes 2 and 4 leave the name as it is. A
// 255-character name with no dot would grow by four characters, yet it stays at 255.
TEST(ExtractionRules, PreviewNameFollowsTheInstallMode) {
    EXPECT_EQ(previewEntryName("p.jpg", 1), "p.BMP");
    EXPECT_EQ(previewEntryName("p.bmp", 8), "p.jpg");
    EXPECT_EQ(previewEntryName("p.swf", 2), "p.swf");
    EXPECT_EQ(previewEntryName("p.swf", 4), "p.swf");
    // The header holds at most 255 characters.
    EXPECT_EQ(previewEntryName(std::string(255, 'x'), 1).size(), 255u);
}

// An entry name must be one plain name: no separator of either kind, no drive or stream colon, and
// not made only of dots and spaces. Two dots inside a name, as in "a..b", are allowed.
TEST(ExtractionRules, EntryNameSafety) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"saver.scr", true},
        {"impborl.dat", true},
        {"a..b", true},
        {"..\\evil.dll", false},
        {"sub/evil", false},
        {"C:evil", false},
        {"file.txt:stream", false},
        {".", false},
        {"..", false},
        {". .", false},
        {"\\\\server\\share", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeEntryName(c.name), c.safe) << c.name;
}

// Relative subfolders are allowed, and so is a leading ".". Any part that is ".." is refused, even
// with trailing spaces (".. "). Absolute, UNC and drive paths are refused, as is any colon.
TEST(ExtractionRules, DataFileNameSafety) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"data.bin", true},
        {"images\\one.jpg", true},
        {"a..b\\c", true},
        {".\\x", true},
        {"\\windows\\x", false},
        {"/etc/x", false},
        {"\\\\server\\share\\x", false},
        {"C:\\x", false},
        {"C:x", false},
        {"x:stream", false},
        {"..\\x", false},
        {"sub\\..\\..\\x", false},
        {"sub/../x", false},
        {"sub\\.. \\x", false},
        {"..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeDataFileName(c.name), c.safe) << c.name;
}

// Device and stream names (the rule's own boundaries are tested with it, in tests/sys) are
// refused by both checks: as an entry name, and as a data file or any of its folders.
TEST(ExtractionRules, DeviceAndStreamNamesAreUnsafeEverywhere) {
    // Reserved device names are refused in any letter case, with an extension, or with trailing
    // dots or spaces; any colon is refused too.
    const char* const refused[] = {"CON",  "nul",     "Com1.txt",     "LPT9 .log", "con.",
                                   "aux ", "PRN.dat", "x.txt:stream", "a:b"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isSafeEntryName(name));
        EXPECT_FALSE(isSafeDataFileName(name));
        // The same name is tried as the last part, as the first folder, and between forward and
        // back slashes.
        EXPECT_FALSE(isSafeDataFileName(std::string("sub\\") + name));
        EXPECT_FALSE(isSafeDataFileName(std::string(name) + "\\file.dat"));
        EXPECT_FALSE(isSafeDataFileName(std::string("a/") + name + "/b\\file.dat"));
    }
    // Near misses pass: digits 0 or 10, no digit, a longer word, a suffix, or the reserved word
    // used only as an extension.
    const char* const plain[] = {"COM0", "COM10", "LPT", "CONSOLE", "nul_1", "a.nul"};
    for (const char* name : plain) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isSafeEntryName(name));
        EXPECT_TRUE(isSafeDataFileName(name));
        EXPECT_TRUE(isSafeDataFileName(std::string(name) + "\\file.dat"));
    }
}

// The size counts both ends, end - start + 1, so 100..199 gives 100. An end before the start
// fails, and so does any size above 0x7FFFFFFF: 0..0x7FFFFFFE is the largest accepted. Every
// failure returns kErrNoMemory.
TEST(ExtractionRules, StoredSize) {
    const struct {
        std::int32_t start;
        std::int32_t end;
        ResultCode result;
        std::uint32_t size;
    } cases[] = {
        {100, 100, kOk, 1},
        {100, 199, kOk, 100},
        {100, 99, kErrNoMemory, 0},
        {100, 10, kErrNoMemory, 0},
        {0, 0x7FFFFFFE, kOk, 0x7FFFFFFF},
        {0, 0x7FFFFFFF, kErrNoMemory, 0},   // 2^31 bytes
        {-2, 0x7FFFFFFF, kErrNoMemory, 0},  // wraps in 32 bits
        {INT32_MIN, 0x7FFFFFFF, kErrNoMemory, 0},
    };
    for (const auto& c : cases) {
        // The size is compared only on kOk, so nothing is asserted about its value after a
        // failure.
        std::uint32_t size = 0;
        EXPECT_EQ(storedSizeOf(c.start, c.end, size), c.result) << c.start << ".." << c.end;
        if (c.result == kOk) {
            EXPECT_EQ(size, c.size);
        }
    }
}

// A copy that worked gives kOk whatever error number is left over. A failed copy with 32 or 33
// gives -38 without a report. Other errors are passed on and reported, except that 0 and any value
// with the top bit set become 31.
TEST(ExtractionRules, NativeSystemFolderCopyOutcome) {
    const struct {
        bool copied;
        std::uint32_t systemError;
        ResultCode result;
        bool reported;
    } cases[] = {
        {true, 0, kOk, false},
        {true, 32, kOk, false},   // a stale error number after a copy that worked
        {false, 32, -38, false},  // the old engine is open with no sharing
        {false, 33, -38, false},  // part of it is locked
        {false, 5, 5, true},
        {false, 3, 3, true},
        {false, 31, 31, true},
        {false, 34, 34, true},
        {false, 0, 31, true},
        {false, 0x7FFFFFFF, 0x7FFFFFFF, true},
        {false, 0x80000000u, 31, true},
        {false, 0xFFFFFFFFu, 31, true},
    };
    for (const auto& c : cases) {
        const NativeCopyOutcome outcome = nativeCopyOutcome(c.copied, c.systemError);
        EXPECT_EQ(outcome.result, c.result) << c.copied << " " << c.systemError;
        EXPECT_EQ(outcome.reported, c.reported) << c.copied << " " << c.systemError;
    }
}

}  // namespace
