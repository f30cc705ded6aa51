// `saverpack init`: what a folder's files become in the starter manifest, and that the manifest
// builds as written.
#include <gtest/gtest.h>

#include "tests/tool/synthetic_pe.h"
#include "tests/tool/temp_folder.h"
#include "tests/tool/test_packages.h"
#include "tool/file_bytes.h"
#include "tool/implode_library.h"
#include "tool/installer_reader.h"
#include "tool/manifest_file.h"
#include "tool/manifest_starter.h"

namespace {

// Tests how `saverpack init` turns a folder into a starter manifest, in two ways. First, a table
// of folder listings, made from the file and folder helpers here, goes to chooseStarter, and every
// field of its choice is compared. Then real files go into a temporary folder.
// writeStarterManifest writes saver.toml, loadManifest reads it back, addDefaultImplodeLibrary
// adds slot 1 and buildInstaller builds against a synthetic stub; readInstaller then decodes the
// result. initAndBuild runs these steps in that order. A last test shows that an existing
// saver.toml is left byte for byte as it was.
FolderEntry file(const std::string& name, std::uintmax_t size = 10) {
    return {name, false, size};
}
// Folders carry size 0. Only file sizes matter in the cases, where settings.bin counts only at
// exactly 1240 bytes: 1239 and 1241 each add a note and leave settings unset.
FolderEntry folder(const std::string& name) {
    return {name, true, 0};
}

// Mirrors the StarterChoice fields that the loop compares. An empty string means the slot was left
// unchosen.
struct Expected {
    std::string saverName, engine, preview;
    // From the cases: 1 for a .bmp preview, 8 for .jpg or .jpeg, 2 for .swf, and 0 when no preview
    // is found.
    std::uint8_t installMode;
    std::string licence, postInstall, dataFolder, settings;
    // Only the number of notes is compared. The cases expect one note for a missing engine, for
    // two engines, for several folders none named data, and for a settings.bin of the wrong size.
    std::size_t notes;
};

TEST(ManifestStarter, ChoosesSlotsAndModeFromTheFolder) {
    struct Case {
        const char* what;
        std::vector<FolderEntry> entries;
        Expected expected;
    };
    // The .scr file is the engine and its stem becomes saverName, so Reef.SCR gives "Reef". When
    // no .scr is present, saverName is the folder name passed to chooseStarter. Extension case is
    // ignored, and names starting with a dot are passed over, both as files and as folders.
    const std::vector<Case> cases = {
        {"everything",
         {file("Stars.scr"), file("preview.bmp"), file("licence.rtf"), file("readme.txt"),
          folder("data"), file("settings.bin", 1240)},
         {"Stars", "Stars.scr", "preview.bmp", 1, "licence.rtf", "readme.txt", "data",
          "settings.bin", 0}},
        {"JPEG preview, letter case of extensions ignored",
         {file("Reef.SCR"), file("shot.JPG")},
         {"Reef", "Reef.SCR", "shot.JPG", 8, "", "", "", "", 0}},
        {"JPEG preview with .jpeg",
         {file("r.scr"), file("shot.jpeg")},
         {"r", "r.scr", "shot.jpeg", 8, "", "", "", "", 0}},
        {"Flash movie preview",
         {file("r.scr"), file("movie.swf")},
         {"r", "r.scr", "movie.swf", 2, "", "", "", "", 0}},
        {"a preview named preview wins over the first",
         {file("r.scr"), file("a.jpg"), file("Preview.swf")},
         {"r", "r.scr", "Preview.swf", 2, "", "", "", "", 0}},
        {"no preview: installMode 0",
         {file("r.scr"), file("notes.txt")},
         {"r", "r.scr", "", 0, "", "", "", "", 0}},
        {"hidden files count for nothing",
         {file("r.scr"), file(".preview.bmp")},
         {"r", "r.scr", "", 0, "", "", "", "", 0}},
        {"licence spellings and a plain text licence",
         {file("r.scr"), file("LICENSE.txt"), file("notes.txt")},
         {"r", "r.scr", "", 0, "LICENSE.txt", "", "", "", 0}},
        {"EULA",
         {file("r.scr"), file("eula-en.rtf")},
         {"r", "r.scr", "", 0, "eula-en.rtf", "", "", "", 0}},
        {"a licence of another type is none",
         {file("r.scr"), file("licence.doc")},
         {"r", "r.scr", "", 0, "", "", "", "", 0}},
        {"post-install file spellings",
         {file("r.scr"), file("Read Me.html")},
         {"r", "r.scr", "", 0, "", "Read Me.html", "", "", 0}},
        {"post-install file named so",
         {file("r.scr"), file("post_install.txt")},
         {"r", "r.scr", "", 0, "", "post_install.txt", "", "", 0}},
        {"one folder is the data folder",
         {file("r.scr"), folder("pictures")},
         {"r", "r.scr", "", 0, "", "", "pictures", "", 0}},
        {"a folder named data among others",
         {file("r.scr"), folder("a"), folder("Data")},
         {"r", "r.scr", "", 0, "", "", "Data", "", 0}},
        {"several folders, none named data",
         {file("r.scr"), folder("a"), folder("b")},
         {"r", "r.scr", "", 0, "", "", "", "", 1}},
        {"hidden folders are no data folder",
         {file("r.scr"), folder(".git"), folder("pics")},
         {"r", "r.scr", "", 0, "", "", "pics", "", 0}},
        {"settings one byte short",
         {file("r.scr"), file("settings.bin", 1239)},
         {"r", "r.scr", "", 0, "", "", "", "", 1}},
        {"settings one byte over",
         {file("r.scr"), file("settings.bin", 1241)},
         {"r", "r.scr", "", 0, "", "", "", "", 1}},
        {"no engine: the folder names the saver",
         {file("preview.bmp")},
         {"Folder Name", "", "preview.bmp", 1, "", "", "", "", 1}},
        {"two engines: the first by name",
         {file("b.scr"), file("A.scr")},
         {"A", "A.scr", "", 0, "", "", "", "", 1}},
        {"empty folder", {}, {"Folder Name", "", "", 0, "", "", "", "", 1}},
    };
    // SCOPED_TRACE attaches the case's description to each failure. EXPECT rather than ASSERT
    // reports every mismatched field of a case, not just the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is what saverName becomes when no engine is found, as the no-engine
        // and empty-folder cases show.
        const StarterChoice got = chooseStarter(c.entries, "Folder Name");
        const Expected& e = c.expected;
        EXPECT_EQ(got.saverName, e.saverName);
        EXPECT_EQ(got.engine, e.engine);
        EXPECT_EQ(got.preview, e.preview);
        EXPECT_EQ(got.installMode, e.installMode);
        EXPECT_EQ(got.licence, e.licence);
        EXPECT_EQ(got.postInstall, e.postInstall);
        EXPECT_EQ(got.dataFolder, e.dataFolder);
        EXPECT_EQ(got.settings, e.settings);
        EXPECT_EQ(got.notes.size(), e.notes);
    }
}

// Writes the files, runs init's work and builds what it wrote, as `saverpack build` would.
struct Authored {
    // The saver's own folder, where the test's files are written and where init writes saver.toml.
    TempFolder folder;
    // The stub and impborl.dll are kept here, outside the saver folder, so they are not among the
    // files the starter manifest is written from.
    TempFolder stubFolder;
    Manifest manifest;
    std::string error;
    // Stays false when buildInstaller refuses; view is read only when it is true.
    bool built = false;
    InstallerView view;
};

// A name containing a slash, such as data/sub/more.txt, lands in a subfolder. An ASSERT that fails
// here returns only from this void helper, so each caller checks a.built itself.
void initAndBuild(Authored& a, const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, content] : files) a.folder.write(name, content);
    // addDefaultImplodeLibrary is given this path, and impborl.dll is written beside it. The built
    // header then names slot 1 "impborl.dat".
    const auto stub = a.stubFolder.path() / "installer_stub.exe";
    ASSERT_TRUE(writeFileBytes(stub, makeSyntheticPe(), a.error));
    a.stubFolder.write("impborl.dll", "MZ library");
    // Passed default-constructed; what was written is judged only through the built installer.
    StarterChoice choice;
    ASSERT_EQ(writeStarterManifest(a.folder.path(), choice, a.error), StarterOutcome::Written)
        << a.error;
    ASSERT_TRUE(loadManifest(a.folder.path() / "saver.toml", a.manifest, a.error)) << a.error;
    ASSERT_TRUE(addDefaultImplodeLibrary(a.manifest, stub, a.error)) << a.error;
    std::vector<std::uint8_t> installer;
    // A refusal leaves built false and the message in a.error, which the no-engine case inspects.
    a.built = buildInstaller(a.manifest, makeSyntheticPe(), installer, a.error);
    if (a.built) {
        std::string error;
        ASSERT_TRUE(readInstaller(installer, a.view, error)) << error;
        // The streamed message is built only when the check fails, that is when problems is not
        // empty, so front() never runs on an empty list.
        EXPECT_TRUE(a.view.problems.empty()) << a.view.problems.front();
    }
}

TEST(ManifestStarter, WhatInitWritesBuildsAtOnce) {
    {
        SCOPED_TRACE("a whole folder");
        Authored a;
        // The .jpg preview gives installMode 8, and licence.rtf and readme.txt set hasLicense and
        // hasPostInstallFile. data/sub/more.txt shows the data folder is walked below its top
        // level.
        initAndBuild(a, {{"Night Sky.scr", "MZ engine"},
                         {"preview.jpg", "JFIF"},
                         {"licence.rtf", "{\\rtf1 licence}"},
                         {"readme.txt", "read me"},
                         {"data/stars.txt", "stars"},
                         {"data/sub/more.txt", "more"},
                         {"settings.bin", std::string(1240, 's')}});
        ASSERT_TRUE(a.built) << a.error;
        const InstallerHeader& h = a.view.header;
        EXPECT_EQ(h.installMode, 8);
        EXPECT_EQ(h.hasLicense, 1);
        EXPECT_EQ(h.hasPostInstallFile, 1);
        EXPECT_EQ(h.offerControlPanel, 1);
        EXPECT_EQ(saverNameOf(h), "Night Sky");
        // Slot 1 holds the library under its packaged name. Slots 3, 4 and 5 hold the preview,
        // licence and post-install file, in that order.
        EXPECT_EQ(h.entries[1].name, "impborl.dat");
        EXPECT_EQ(h.entries[3].name, "preview.jpg");
        EXPECT_EQ(h.entries[4].name, "licence.rtf");
        EXPECT_EQ(h.entries[5].name, "readme.txt");
        EXPECT_EQ(h.entries[6].name, "Night Sky.scr");  // the uninstall entry's name
        // Kind 2 is the one the package checks require for the engine in slot 6.
        EXPECT_EQ(h.entries[6].kind, 2);
        ASSERT_TRUE(a.view.saverData);
        // Two data files, stars.txt and sub/more.txt. The settings bytes open the saver data
        // record, so its first byte is 's'.
        EXPECT_EQ(a.view.saverData->record.dataFileCount(), 2);
        EXPECT_EQ(a.view.saverData->record.bytes[0], 's');
        // Slots the folder left unfilled get entries named after their own number, such as
        // placeholder7.dat for slot 7.
        for (std::size_t slot : {7, 9, 10}) {
            EXPECT_EQ(a.view.slots[slot].entry.name, "placeholder" + std::to_string(slot) + ".dat");
        }
    }
    {
        SCOPED_TRACE("an engine alone, its name beyond ASCII");
        Authored a;
        // The file name is UTF-8, with é as the two bytes C3 A9. The header holds the name in
        // Windows-1252, where é is the single byte E9.
        initAndBuild(a, {{"Tom's Caf\xC3\xA9.scr", "MZ engine"}});
        ASSERT_TRUE(a.built) << a.error;
        EXPECT_EQ(saverNameOf(a.view.header), "Tom's Caf\xE9");  // in Windows-1252
        // With only an engine, no preview means installMode 0, and slot 3 still gets its
        // placeholder entry.
        EXPECT_EQ(a.view.header.installMode, 0);
        EXPECT_EQ(a.view.header.hasLicense, 0);
        EXPECT_EQ(a.view.header.hasPostInstallFile, 0);
        EXPECT_EQ(a.view.slots[3].entry.name, "placeholder3.dat");
        EXPECT_EQ(a.view.saverData->record.dataFileCount(), 0);
    }
    {
        // With no engine, init still writes a manifest, but the build refuses because slot 6 is
        // empty.
        SCOPED_TRACE("no engine: build refuses, naming slot 6");
        Authored a;
        initAndBuild(a, {{"preview.bmp", "BM"}});
        EXPECT_FALSE(a.built);
        EXPECT_NE(a.error.find("[slots.6]: is empty"), std::string::npos) << a.error;
        // With no .scr file, the saver name in the manifest is the saver folder's own name.
        EXPECT_EQ(a.manifest.saverName, utf8Of(a.folder.path().filename()));
    }
}

// An existing saver.toml makes writeStarterManifest return AlreadyThere, with an error naming the
// file. The file is then read back to prove its content is unchanged. A folder that does not exist
// gives FileError.
TEST(ManifestStarter, NeverWritesOverAManifest) {
    TempFolder folder;
    folder.write("r.scr", "MZ");
    folder.write("saver.toml", "# mine\n");
    StarterChoice choice;
    std::string error;
    EXPECT_EQ(writeStarterManifest(folder.path(), choice, error), StarterOutcome::AlreadyThere);
    EXPECT_NE(error.find("saver.toml\" already exists"), std::string::npos) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readFileBytes(folder.path() / "saver.toml", bytes, error));
    EXPECT_EQ(bytes, bytesOf("# mine\n"));
    EXPECT_EQ(writeStarterManifest(folder.path() / "missing", choice, error),
              StarterOutcome::FileError);
}

}  // namespace
