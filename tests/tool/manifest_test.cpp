/*
 * Tests reading a manifest. A full manifest with header fields, three slots and a saver data table
 * is loaded, and the bytes it resolves are decoded. Short texts then show saver data with no
 * folder and letters beyond ASCII inside strings and comments. A table of faulty texts must each
 * be refused with a message naming the key, slot or line at fault. parseManifest takes the text
 * and the folder that file paths are resolved against; loadManifest takes the manifest's path
 * instead.
 */
#include <gtest/gtest.h>

#include "tests/tool/temp_folder.h"
#include "tests/tool/test_packages.h"
#include "tool/manifest_file.h"

namespace {

// Flags accept booleans or numbers, so hasLicense = true reads as 1. Slot 6 gives no name and so
// takes its file's name. Slot 8 gives no file: its bytes are built from the saverData table, which
// draws on the data folder, settings.bin, the preview copy and the listed copies.
const char* const kManifest = R"(
installMode = 8
hasLicense = true
hasPostInstallFile = 0
carriesFlashInstaller = false
flashAXInstallerVersion = 1
offerControlPanel = 1
saverName = "Caf\u00e9 Night"

[slots.1]
file = "lib/impborl.dll"
name = "impborl.dat"
kind = 4

[slots.6]
file = "engine.scr"
kind = 2
storage = "imploded"
literalMode = "ascii"
dictionary = 2048

[slots.8]
name = "night.dat"
kind = 7
[slots.8.saverData]
folder = "data"
settings = "settings.bin"
previewCopy = "movie.swf"
copies = ["copy.swf"]
storage = "stored"
)";

// settings.bin must be exactly 1240 bytes, the size of the saver data record, or loading is
// refused as a later case shows. The data folder has one file at its top and one in a subfolder.
TEST(Manifest, ReadsHeaderFieldsSlotsAndTheDataFolder) {
    TempFolder folder;
    folder.write("lib/impborl.dll", "library");
    folder.write("engine.scr", "engine");
    folder.write("settings.bin", std::string(1240, 's'));
    folder.write("data/b.txt", "bee");
    folder.write("data/sub/a.txt", "ay");
    // write returns the path of the file it wrote, which loadManifest then reads.
    const auto path = folder.write("m.toml", kManifest);

    Manifest manifest;
    std::string error;
    ASSERT_TRUE(loadManifest(path, manifest, error)) << error;
    EXPECT_EQ(manifest.installMode, 8);
    EXPECT_EQ(manifest.hasLicense, 1);
    EXPECT_EQ(manifest.hasPostInstallFile, 0);
    EXPECT_EQ(manifest.flashAXInstallerVersion, 1);
    EXPECT_EQ(manifest.offerControlPanel, 1);
    EXPECT_EQ(manifest.saverName, "Caf\xC3\xA9 Night");
    ASSERT_TRUE(manifest.slots[1]);
    EXPECT_EQ(manifest.slots[1]->name, "impborl.dat");
    EXPECT_EQ(manifest.slots[1]->bytes, bytesOf("library"));
    ASSERT_TRUE(manifest.slots[6]);
    EXPECT_EQ(manifest.slots[6]->name, "engine.scr");  // the file's own name by default
    EXPECT_EQ(manifest.slots[6]->storage.storage, Storage::Imploded);
    EXPECT_EQ(manifest.slots[6]->storage.literalMode, dcl::LiteralMode::Ascii);
    EXPECT_EQ(manifest.slots[6]->storage.dictionaryBytes, 2048u);
    // A slot absent from the text stays empty.
    EXPECT_FALSE(manifest.slots[2]);

    ASSERT_TRUE(manifest.slots[8]);
    // Slot 8's bytes begin with a fixed-size saver data record, copied out here so its accessors
    // can be used. Data file records of kDataFileRecordSize bytes each follow it.
    const auto& data = manifest.slots[8]->bytes;
    SaverDataRecord record;
    std::copy_n(data.begin(), kSaverDataRecordSize, record.bytes.begin());
    EXPECT_EQ(record.dataFileCount(), 4);  // preview copy, two files, one copy
    // The preview copy, listed first, comes with mode 3.
    EXPECT_EQ(record.firstDataFileMode(), 3);
    // The settings bytes open the record.
    EXPECT_EQ(record.bytes[0], 's');
    std::vector<std::string> names;
    // Record i starts at kSaverDataRecordSize + i * kDataFileRecordSize, so record 2 begins two
    // data file records past the saver data record.
    for (int i = 0; i < 4; ++i) {
        names.push_back(
            decodeDataFileRecord(std::span(data)
                                     .subspan(kSaverDataRecordSize + kDataFileRecordSize * i)
                                     .first<kDataFileRecordSize>())
                .fileName);
    }
    // The preview copy comes first and the copies last, with the folder's files between them, here
    // b.txt before sub\a.txt. A subfolder is written with a backslash.
    EXPECT_EQ(names, (std::vector<std::string>{"movie.swf", "b.txt", "sub\\a.txt", "copy.swf"}));
}

// An empty saverData table gives only the bare record, exactly kSaverDataRecordSize bytes, with a
// data file count of zero.
TEST(Manifest, SaverDataWithoutAFolderHasNoDataFiles) {
    TempFolder folder;
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(
        parseManifest("saverName = \"x\"\n[slots.8]\nname = \"d.dat\"\nkind = 7\n"
                      "[slots.8.saverData]\n",
                      folder.path(), manifest, error))
        << error;
    ASSERT_TRUE(manifest.slots[8]);
    ASSERT_EQ(manifest.slots[8]->bytes.size(), kSaverDataRecordSize);
    SaverDataRecord record;
    std::copy_n(manifest.slots[8]->bytes.begin(), kSaverDataRecordSize, record.bytes.begin());
    EXPECT_EQ(record.dataFileCount(), 0);
}

// Raw UTF-8 parses in a comment, in a basic string beside an escaped quote, and in a multi-line
// literal string. Only the string's value is kept, with the \" escape resolved to a quote.
TEST(Manifest, LettersBeyondAsciiInStringsAndCommentsAreRead) {
    TempFolder folder;
    Manifest manifest;
    std::string error;
    EXPECT_TRUE(
        parseManifest("# Caf\xC3\xA9\nsaverName = \"Caf\xC3\xA9 \\\" \xC3\x9C\"\n"
                      "installMode = 1 # \xC3\xAF\n",
                      folder.path(), manifest, error))
        << error;
    EXPECT_EQ(manifest.saverName, "Caf\xC3\xA9 \" \xC3\x9C");
    EXPECT_TRUE(parseManifest("saverName = '''\nl\xC3\xA9'''\n", folder.path(), manifest, error))
        << error;
}

// Each text must be refused, and the message must contain the fragment. Matching a substring lets
// fuller messages, with a line number or a file name, still match.
TEST(Manifest, ProblemsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Slots 0 and 11 are both refused at parse time. Copies are numbered among the data files:
    // with no preview copy, data/one.txt is data file 1 and the copy is data file 2. Letters
    // beyond ASCII outside strings and comments, and a backslash before such a letter inside a
    // string, are refused with the line number.
    const Case cases[] = {
        {"saverName = \"x\"\ninstallMod = 1\n", "unknown key \"installMod\""},
        {"installMode = 1\n", "saverName is missing"},
        {"saverName = \"x\"\ninstallMode = 300\n",
         "installMode must be a whole number from 0 to 255"},
        {"saverName = \"x\"\nhasLicense = \"yes\"\n", "hasLicense must be true, false or a number"},
        {"saverName = \"x\"\n[slots.6]\nfile = \"e.scr\"\n", "[slots.6] kind is missing"},
        {"saverName = \"x\"\n[slots.11]\nfile = \"e.scr\"\nkind = 1\n", "[slots.11] is not a slot"},
        {"saverName = \"x\"\n[slots.0]\nfile = \"e.scr\"\nkind = 1\n", "[slots.0] is not a slot"},
        {"saverName = \"x\"\n[slots.6]\nfile = \"missing.scr\"\nkind = 2\n", "[slots.6] file: \""},
        {"saverName = \"x\"\n[slots.6]\nfile = \"e.scr\"\nkind = 2\nstorage = \"zip\"\n",
         "[slots.6] storage must be \"auto\", \"stored\" or \"imploded\""},
        {"saverName = \"x\"\n[slots.6]\nfile = \"e.scr\"\nkind = 2\ndictionary = 3000\n",
         "[slots.6] dictionary must be 1024, 2048 or 4096"},
        {"saverName = \"x\"\n[slots.6]\nkind = 2\n", "[slots.6] needs file"},
        {"saverName = \"x\"\n[slots.8]\nname = \"d.dat\"\nkind = 7\n[slots.8.saverData]\n"
         "folder = 8\n",
         "[slots.8.saverData] folder must be a string"},
        {"saverName = \"x\"\n[slots.8]\nname = \"d.dat\"\nkind = 7\n[slots.8.saverData]\n"
         "folder = \"data\"\nsettings = \"e.scr\"\n",
         "[slots.8.saverData] the settings record has 1 bytes; it must have 1240"},
        {"saverName = \"x\"\n[slots.8]\nname = \"d.dat\"\nkind = 7\n[slots.8.saverData]\n"
         "folder = \"data\"\ncopies = [\"..\\\\up.swf\"]\n",
         "[slots.8.saverData] data file 2 \"..\\up.swf\": the name leaves the saver's folder"},
        {"saverName = \"x\"\n[slots.6\n", "manifest line 2"},
        // Inputs the TOML library of Debian 12 mishandles, refused before it sees them.
        {"saverName = \"x\"\n\xC3\xAF = 1\n",
         "manifest line 2: characters beyond ASCII belong only inside strings and comments"},
        {"saverName = \"x\"\ny = 1979-0'\xC3\x9C'\n", "manifest line 2: characters beyond ASCII"},
        {"saverName = \"x\"\ns=3.'\xC3\x9C'\n", "manifest line 2: characters beyond ASCII"},
        {"saverName = \"x\"\ns = [\n3t.'\xC3\x9C']\n", "manifest line 3: characters beyond ASCII"},
        {"saverName = \"x\"\ne=-='\xC3\xAF'\n", "manifest line 2: characters beyond ASCII"},
        {"saverName = \"x\"\ne=9['\xC3\x9C'\n", "manifest line 2: characters beyond ASCII"},
        {"saverName = \"x\"\ns = \"\"\"\\\n\xC2\xA7\"\"\"\n",
         "manifest line 2: a backslash in a string"},
        {"saverName = \"\\\xC3\xAF\"\n", "manifest line 1: a backslash in a string"},
        {"saverName = \"x\"\nwhen = 1979-05-27Tx\n",
         "manifest line 2: a date and time needs the time right after its T"},
        {"saverName = \"x\"\n[[@]]\n", "manifest line 2"},
    };
    // These files exist so that each case fails for the rule it tests and not for a missing file.
    // e.scr is one byte, hence the settings message about 1 byte.
    TempFolder folder;
    folder.write("e.scr", "e");
    folder.write("data/one.txt", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Manifest manifest;
        std::string error;
        EXPECT_FALSE(parseManifest(c.text, folder.path(), manifest, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
