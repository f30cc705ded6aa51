/*
 * Tests extractEntry, and the one-slot and install-row operations built on it, against working
 * copies made by WorkingCopyBuilder. An entry's kind picks its destination folder, and for some
 * kinds a new extension; with OS code 7 the engine is also copied to the native system folder.
 * Each case checks both the result and the message boxes. Some failures are shown in a box
 * carrying installErrorText for the code and path, others are left to the caller, depending on the
 * error and on whether the name ends in lower-case ".dll". Imploded entries need impborl.dll in
 * the work folder.
 */
#include "package/entry_extraction.h"

#include <gtest/gtest.h>

#include "package_test_support.h"
#include "sys/message_catalogue.h"
#include "sys/win_handle.h"

namespace {

class EntryExtraction : public PackageTest {
  protected:
    // Extracts slot from the current working copy, as the start-up and install steps do.
    ResultCode extract(int slot, bool showProgress = false) {
        // Each call opens the working copy again, so every extraction starts from a fresh stream.
        FileStream stream;
        EXPECT_EQ(stream.open(run_.workingCopy, FileStream::Mode::Read), kOk);
        return extractEntry(run_, stream, slot, showProgress ? &progress_ : nullptr);
    }
    // Opens the file without sharing, so writes and deletes by others fail while the handle lives.
    UniqueFile holdOpen(const std::string& path) {
        UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_TRUE(file.valid()) << path;
        return file;
    }
};

// Kinds 1 and 10 go to the saver's data folder. Kind 2 goes to the system folder, and with OS code
// 7 to the native one as well. Kind 3 goes to the work folder under the two installer names and to
// the vendor folder otherwise, where ".dat" becomes ".dll"; kind 4 renames the same way. Kind 7
// goes to the work folder.
TEST_F(EntryExtraction, StoredEntriesLandWhereTheirKindSays) {
    const struct {
        std::int32_t kind;
        const char* name;
        int osCode;
        std::vector<std::string> written;  // relative to the test's root
    } cases[] = {
        {1, "readme.txt", 5, {"vendor\\Saver\\readme.txt"}},
        {10, "readme.txt", 5, {"vendor\\Saver\\readme.txt"}},
        {2, "Saver.scr", 5, {"system\\Saver.scr"}},
        {2, "Saver.scr", 7, {"system\\Saver.scr", "sysnative\\Saver.scr"}},
        {3, "install_flash_player_active_x.exe", 5, {"work\\install_flash_player_active_x.exe"}},
        {3,
         "install_flash_player_10_active_x.exe",
         5,
         {"work\\install_flash_player_10_active_x.exe"}},
        {3, "helper.dat", 5, {"vendor\\helper.dll"}},
        {4, "impborl.dat", 5, {"work\\impborl.dll"}},
        {7, "licence.rtf", 5, {"work\\licence.rtf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingCopyBuilder builder;
        // Each row's content is 70000 bytes, with a pattern seeded by its kind so that rows
        // differ.
        const Bytes content = patternBytes(70000, static_cast<std::uint8_t>(c.kind));
        builder.add(7, c.name, c.kind, content);
        useWorkingCopy(builder);
        run_.osCode = c.osCode;

        EXPECT_EQ(extract(7), kOk);
        for (const std::string& relative : c.written) {
            EXPECT_EQ(readFile(root_ + relative), content) << relative;
            // Deleting each file after its check means a later row cannot pass on a file written
            // by an earlier one.
            DeleteFileA((root_ + relative).c_str());
        }
        // When the OS code is not 7, nothing may reach the native system folder.
        if (c.osCode != 7) {
            EXPECT_FALSE(exists(root_ + "sysnative\\" + c.name));
        }
    }
    EXPECT_TRUE(boxes().empty());
}

// Only a held engine (kind 2, ".scr") gives kErrSaverInUse. Every other held destination still
// gives kOk, with the old file kept as it was.
TEST_F(EntryExtraction, ADestinationInUseIsKeptUnlessItIsTheEngine) {
    const struct {
        std::int32_t kind;
        const char* name;
        const char* folder;
        ResultCode result;
    } cases[] = {
        {2, "Saver.scr", "system\\", kErrSaverInUse},
        {7, "licence.rtf", "work\\", kOk},
        {7, "helper.DLL", "work\\", kOk},  // not ".dll": the retrying delete
        {2, "helper.ocx", "system\\", kOk},
    };
    run_.osCode = 7;  // an old file that stays is not copied to the native system folder
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root_ + c.folder + c.name;
        writeFile(path, bytesOf("old"));
        WorkingCopyBuilder builder;
        builder.add(7, c.name, c.kind, bytesOf("new content"));
        useWorkingCopy(builder);
        {
            UniqueFile held = holdOpen(path);
            EXPECT_EQ(extract(7), c.result);
        }
        // In every row the held file keeps its old bytes, nothing is copied to the native folder,
        // and no box appears.
        EXPECT_EQ(readFile(path), bytesOf("old"));
        EXPECT_FALSE(exists(run_.folders.sysNativeDir + c.name));
        EXPECT_TRUE(boxes().empty());
    }
}

// Under WOW64 the engine is copied to the native system folder, where the 64-bit Display
// control panel finds it; a copy that fails fails the extraction.
TEST_F(EntryExtraction, AnEngineHeldOpenInTheNativeSystemFolderEndsAsAnEngineInUse) {
    // OS code 7 adds the copy to the native system folder.
    run_.osCode = 7;
    const std::string native = run_.folders.sysNativeDir + "Saver.scr";
    writeFile(native, bytesOf("old"));
    WorkingCopyBuilder builder;
    builder.add(6, "Saver.scr", 2, bytesOf("new engine"));
    useWorkingCopy(builder);
    {
        UniqueFile held = holdOpen(native);
        // The engine held in the native folder fails the extraction without a box.
        EXPECT_EQ(extract(6), kErrSaverInUse);
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(readFile(native), bytesOf("old"));
    // The failed native copy also leaves no engine in the system folder.
    EXPECT_FALSE(exists(run_.folders.systemDir + "Saver.scr"));
}

TEST_F(EntryExtraction, AnEngineThatCannotBeCopiedToTheNativeSystemFolderIsReportedThere) {
    run_.osCode = 7;
    // A file where the folder should be: the copy finds no path to write to.
    writeFile(root_ + "blocked", bytesOf("not a folder"));
    // The native folder path runs through a file, so the copy there finds no path.
    run_.folders.sysNativeDir = root_ + "blocked\\";
    WorkingCopyBuilder builder;
    builder.add(6, "Saver.scr", 2, bytesOf("new engine"));
    useWorkingCopy(builder);

    // The copy's own Windows error is returned. Its box names the native destination, and no
    // engine is left in the system folder.
    EXPECT_EQ(extract(6), ERROR_PATH_NOT_FOUND);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text,
              installErrorText(ERROR_PATH_NOT_FOUND, root_ + "blocked\\Saver.scr"));
    EXPECT_FALSE(exists(run_.folders.systemDir + "Saver.scr"));
}

// The work folder already holds the fixture library, loaded into this process.
TEST_F(EntryExtraction, ALoadedImplodeLibraryStaysAndCountsAsExtracted) {
    const std::string path = run_.folders.workDir + "impborl.dll";
    ASSERT_TRUE(CopyFileA(fixtureLibraryPath().c_str(), path.c_str(), FALSE));
    const Bytes old = readFile(path);
    UniqueModule loaded(LoadLibraryA(path.c_str()));
    ASSERT_TRUE(loaded.valid());

    WorkingCopyBuilder builder;
    builder.add(1, "impborl.dat", 4, bytesOf("a newer library"));
    useWorkingCopy(builder);
    // Replacing the loaded library still gives kOk, but the file on disk keeps its old bytes.
    EXPECT_EQ(extract(1), kOk);
    EXPECT_EQ(readFile(path), old);
    EXPECT_TRUE(boxes().empty());
}

// An end offset past the end of the working copy gives kErrShortRead and deletes the partial file.
// Only the lower-case ".dll" name gets a box.
TEST_F(EntryExtraction, ShortStoredDataIsDeletedAndReportedOnlyForDll) {
    const struct {
        const char* name;
        bool reported;
    } cases[] = {{"helper.dll", true}, {"helper.DLL", false}, {"readme.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        WorkingCopyBuilder builder;
        PackageEntry& entry = builder.add(7, c.name, 7, patternBytes(1000));
        entry.endOffset += 500;  // past the end of the working copy
        useWorkingCopy(builder);

        EXPECT_EQ(extract(7), kErrShortRead);
        const std::string path = run_.folders.workDir + c.name;
        EXPECT_FALSE(exists(path));
        if (c.reported) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].text, installErrorText(kErrShortRead, path));
        } else {
            EXPECT_TRUE(boxes().empty());
        }
    }
}

TEST_F(EntryExtraction, EntriesThatCannotBeExtracted) {
    // A start of 1 marks rows that keep the built offsets, so no row can ask for a real start of
    // 1.
    constexpr std::int32_t kAsBuilt = 1;
    const struct {
        const char* what;
        std::int32_t kind;
        std::int32_t start;  // kAsBuilt keeps the built offsets; end is then relative to start
        std::int32_t end;
        ResultCode result;
        bool reported;
    } cases[] = {
        {"no stored bytes", 7, kAsBuilt, -1, kErrNoMemory, false},
        {"a size beyond 31 bits", 7, 0, INT32_MAX, kErrNoMemory, true},
        {"a negative start", 7, -5, 10, ERROR_NEGATIVE_SEEK, true},
        {"kind 0", 0, kAsBuilt, 9, kErrNoDestination, true},
        {"kind 8", 8, kAsBuilt, 9, kErrNoDestination, true},
        {"kind 11", 11, kAsBuilt, 9, kErrNoDestination, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes().clear();
        WorkingCopyBuilder builder;
        PackageEntry& entry = builder.add(7, "data.bin", c.kind, patternBytes(10));
        if (c.start == kAsBuilt) {
            entry.endOffset = entry.startOffset + c.end;
        } else {
            entry.startOffset = c.start;
            entry.endOffset = c.end;
        }
        useWorkingCopy(builder);
        EXPECT_EQ(extract(7), c.result);
        EXPECT_EQ(boxes().size(), c.reported ? 1u : 0u);
        EXPECT_FALSE(exists(run_.folders.workDir + "data.bin"));
    }
}

// Refused names include parent steps, either slash, drive prefixes, stream suffixes, dot names,
// and device names in any case, even with an extension, a trailing space or a trailing dot. Each
// gives kErrUnsafeName, with a box quoting the name as packaged.
TEST_F(EntryExtraction, UnsafeNamesAreRefusedAndNothingIsWritten) {
    for (const char* name :
         {"..\\escaped.txt", "sub/escaped.txt", "C:escaped.txt", "escaped.txt:stream", "..", ".",
          "nul", "Com1.txt", "LPT9 .log", "con."}) {
        SCOPED_TRACE(name);
        boxes().clear();
        WorkingCopyBuilder builder;
        builder.add(7, name, 7, bytesOf("payload"));
        useWorkingCopy(builder);
        EXPECT_EQ(extract(7), kErrUnsafeName);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, installErrorText(kErrUnsafeName, name));
    }
    EXPECT_FALSE(exists(root_ + "escaped.txt"));
    EXPECT_FALSE(exists(run_.folders.workDir + "sub"));
}

TEST_F(EntryExtraction, ADestinationThatCannotBeCreatedIsReportedWithItsPath) {
    // Kind 1 writes to the saver's data folder, here pointed at a folder that does not exist.
    run_.saverDataDir = root_ + "no such folder\\";
    WorkingCopyBuilder builder;
    builder.add(7, "readme.txt", 1, bytesOf("text"));
    useWorkingCopy(builder);
    const ResultCode result = extract(7);
    // A positive result is the Windows error, reported together with the full destination path.
    EXPECT_GT(result, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(result, run_.saverDataDir + "readme.txt"));
}

TEST_F(EntryExtraction, ImplodedEntries) {
    // ASSERT stops the test when the build has no implode library.
    ASSERT_TRUE(haveImplodeLibrary()) << "this build has no impborl.dll";
    // Imploded, more than the 64 KiB the library's input is read in.
    const Bytes original = patternBytes(300000);
    const std::string path = run_.folders.workDir + "movie.swf";

    // No library in WorkDir yet: imploded entries fail, stored ones still extract.
    WorkingCopyBuilder builder;
    builder.addImploded(7, "movie.swf", 7, original);
    builder.add(9, "plain.txt", 7, bytesOf("plain"));
    useWorkingCopy(builder);
    // Without the library, only imploded entries fail; stored entries in the same copy still
    // extract.
    EXPECT_EQ(extract(7), kErrLibraryNotLoaded);
    EXPECT_EQ(extract(9), kOk);

    installImplodeLibrary();
    EXPECT_EQ(extract(7), kOk);
    EXPECT_EQ(readFile(path), original);

    // One byte short of the recorded size: the short file goes.
    run_.header.entries[7].expandedSize += 1;
    // A size mismatch gives kErrExplodedSize and deletes the file that was written.
    EXPECT_EQ(extract(7), kErrExplodedSize);
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(boxes().empty());  // not a ".dll": the caller reports

    // A destination that cannot be created: the library's box, then no file to find, which
    // is reported with the destination's path.
    run_.header.entries[7].kind = 1;
    run_.saverDataDir = root_ + "no such folder\\";
    // The library shows its own box, then the missing result file is reported as kErrFileMissing
    // with the destination path.
    EXPECT_EQ(extract(7), kErrFileMissing);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text.rfind("Zip Error: ", 0), 0u);
    EXPECT_EQ(boxes()[1].text, installErrorText(kErrFileMissing, run_.saverDataDir + "movie.swf"));
}

TEST_F(EntryExtraction, AnImplodedEntryCutShortIsDeletedAndReportedOnlyForDll) {
    installImplodeLibrary();
    for (const char* name : {"helper.dll", "movie.swf"}) {
        SCOPED_TRACE(name);
        boxes().clear();
        WorkingCopyBuilder builder;
        // The stored end is moved 500 bytes past the end of the working copy, so the imploded
        // input runs short.
        builder.addImploded(7, name, 7, patternBytes(300000)).endOffset += 500;
        useWorkingCopy(builder);

        EXPECT_EQ(extract(7), kErrShortRead);
        const std::string path = run_.folders.workDir + name;
        EXPECT_FALSE(exists(path));
        // As with stored data, only the lower-case ".dll" name is reported in a box.
        EXPECT_EQ(boxes().size(), std::string(name) == "helper.dll" ? 1u : 0u);
    }
}

// Install mode 1 renames the preview to "preview.BMP" and mode 8 to "preview.jpg". Mode 2 keeps
// the packaged name. The new name is also written back into slot 3 of the run's header.
TEST_F(EntryExtraction, PreviewIsRenamedForPictureModes) {
    const struct {
        std::uint8_t installMode;
        const char* packaged;
        const char* extracted;
    } cases[] = {
        {1, "preview.jpg", "preview.BMP"},
        {8, "preview.bmp", "preview.jpg"},
        {2, "installer.swf", "installer.swf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packaged);
        WorkingCopyBuilder builder;
        builder.header.installMode = c.installMode;
        builder.add(3, c.packaged, 7, bytesOf("picture"));
        useWorkingCopy(builder);
        EXPECT_EQ(extractPreviewEntry(run_), kOk);
        EXPECT_EQ(run_.header.entries[3].name, c.extracted);
        EXPECT_EQ(readFile(run_.folders.workDir + c.extracted), bytesOf("picture"));
    }
}

// With every slot empty, each one-slot operation returns kErrEmptySlot and shows no box.
TEST_F(EntryExtraction, OneSlotOperationsRefuseAnEmptySlotQuietly) {
    useWorkingCopy(WorkingCopyBuilder());
    EXPECT_EQ(extractFlashInstallerEntry(run_), kErrEmptySlot);
    EXPECT_EQ(extractPreviewEntry(run_), kErrEmptySlot);
    EXPECT_EQ(extractLicenseEntry(run_), kErrEmptySlot);
    EXPECT_EQ(extractPostInstallEntry(run_), kErrEmptySlot);
    EXPECT_TRUE(boxes().empty());
}

// Fills slots 5 to 10 with small stored entries. Slot 7 is optional, so a gap can be tested.
class InstallEntries : public EntryExtraction {
  protected:
    void build(bool withSlot7) {
        WorkingCopyBuilder builder;
        builder.add(5, "after.txt", 7, bytesOf("5"));
        builder.add(6, "Saver.scr", 2, bytesOf("6"));
        if (withSlot7) builder.add(7, "seven.txt", 7, bytesOf("7"));
        builder.add(8, "saver.dat", 7, bytesOf("8"));
        builder.add(9, "nine.txt", 7, bytesOf("9"));
        builder.add(10, "ten.txt", 7, bytesOf("10"));
        useWorkingCopy(builder);
    }
    // Forwards the fixture's post-install flag and progress, so tests can set them before the
    // call.
    ResultCode extractInstallEntries(const std::string& path) {
        return ::extractInstallEntries(run_, path, postInstallFile_, progress_);
    }

    bool postInstallFile_ = false;  // the start-up extracted a post-install file
};

// Only slots 6 to 10 are written, each with one status and one step. Slot 5 is added only when the
// start-up extracted a post-install file.
TEST_F(InstallEntries, ExtractsSixToTenWithAStatusAndAStepEach) {
    build(true);
    EXPECT_EQ(extractInstallEntries(run_.workingCopy), kOk);
    EXPECT_FALSE(exists(run_.folders.workDir + "after.txt"));
    EXPECT_TRUE(exists(run_.folders.systemDir + "Saver.scr"));
    EXPECT_TRUE(exists(run_.folders.workDir + "ten.txt"));
    EXPECT_EQ(progress_.statuses, std::vector<std::string>(5, kWritingFilesStatus));
    EXPECT_EQ(progress_.steps, 5);

    postInstallFile_ = true;
    EXPECT_EQ(extractInstallEntries(run_.workingCopy), kOk);
    EXPECT_TRUE(exists(run_.folders.workDir + "after.txt"));
}

// The gap at slot 7 stops the row after slot 6. The result is kErrEmptySlot, with one box that has
// an empty path.
TEST_F(InstallEntries, AnEmptySlotEndsTheRow) {
    build(false);
    EXPECT_EQ(extractInstallEntries(run_.workingCopy), kErrEmptySlot);
    EXPECT_TRUE(exists(run_.folders.systemDir + "Saver.scr"));
    EXPECT_FALSE(exists(run_.folders.workDir + "saver.dat"));
    EXPECT_FALSE(exists(run_.folders.workDir + "nine.txt"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(kErrEmptySlot, ""));
}

TEST_F(InstallEntries, ACancelDuringASlotLetsItFinishAndStopsTheRow) {
    build(true);
    // The cancel is raised at the first step, which belongs to slot 6.
    progress_.cancelAtStep = 1;  // Cancel clicked while slot 6 is being written
    // Slot 6 is written in full, and no later slot is started. The row still returns kOk.
    EXPECT_EQ(extractInstallEntries(run_.workingCopy), kOk);
    EXPECT_EQ(readFile(run_.folders.systemDir + "Saver.scr"), bytesOf("6"));
    EXPECT_FALSE(exists(run_.folders.workDir + "seven.txt"));
    EXPECT_EQ(progress_.steps, 1);
}

TEST_F(InstallEntries, AMissingFileIsReportedWithItsPath) {
    const std::string path = run_.folders.workDir + "absent.dat";
    // The path that cannot be opened is reported with the Windows error and the path itself.
    EXPECT_EQ(extractInstallEntries(path), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(ERROR_FILE_NOT_FOUND, path));
}

}  // namespace
