/*
 * Tests writeSaverFiles and the reader calls beneath it on saver data files that
 * buildSaverDataFile makes and the fixture's helpers then damage. The file layout the helpers
 * assume is one saver data record, then data file records numbered from 1, each pointing through
 * dataOffset at a data block header. Every write goes through the single reader_, so a test that
 * writes twice also checks what the reader keeps between attempts. Each test looks at the result
 * code, the files in saverDataDir, the recorded boxes and whether the reader has left the data
 * file open.
 */
#include "package/saver_files.h"

#include <gtest/gtest.h>

#include "package_test_support.h"
#include "sys/file_operations.h"
#include "sys/message_catalogue.h"
#include "tool/saver_data_builder.h"

namespace {

class SaverFiles : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        // The data file lives in WorkDir, while the extracted files go to run_.saverDataDir.
        run_.saverDataFilePath = run_.folders.workDir + "saver.dat";
    }

    // Builds the saver data file with every data file stored as it is.
    Bytes build(SaverDataInput input, Storage storage = Storage::Stored) {
        input.storage.storage = storage;
        Bytes bytes;
        std::string error;
        // EXPECT rather than ASSERT, so a build failure is reported and the test goes on with
        // whatever bytes came back.
        EXPECT_TRUE(buildSaverDataFile(input, bytes, error)) << error;
        return bytes;
    }
    // Record number 1 starts right after the saver data record; number 3 starts at
    // kSaverDataRecordSize + 2 * kDataFileRecordSize.
    static std::span<std::uint8_t, kDataFileRecordSize> recordBytes(Bytes& bytes, int number) {
        return std::span(bytes)
            .subspan(kSaverDataRecordSize + kDataFileRecordSize * (number - 1))
            .first<kDataFileRecordSize>();
    }
    static void renameRecord(Bytes& bytes, int number, const std::string& name) {
        DataFileRecord record = decodeDataFileRecord(recordBytes(bytes, number));
        record.fileName = name;
        encodeDataFileRecord(record, recordBytes(bytes, number));
    }
    // Follows the record's dataOffset to its block header and shifts the size recorded there by
    // delta, leaving the block's data untouched.
    static void changeFileSize(Bytes& bytes, int number, std::int32_t delta) {
        const DataFileRecord record = decodeDataFileRecord(recordBytes(bytes, number));
        auto blockBytes = std::span(bytes).subspan(record.dataOffset).first<kDataBlockHeaderSize>();
        DataBlockHeader block = decodeDataBlockHeader(blockBytes);
        block.fileSize += delta;
        encodeDataBlockHeader(block, blockBytes);
    }
    ResultCode write(const Bytes& bytes) {
        writeFile(run_.saverDataFilePath, bytes);
        // Uses the fixture's reader_, so any state left by an earlier call carries into this one.
        return writeSaverFiles(run_, reader_, progress_);
    }
    std::string saverFile(const std::string& name) const { return run_.saverDataDir + name; }

    SaverDataReader reader_;
};

TEST_F(SaverFiles, NoDataFiles) {
    EXPECT_EQ(write(build({})), kOk);
    EXPECT_FALSE(reader_.dataFileOpen);
    // Deletion succeeding shows the reader no longer holds the data file.
    EXPECT_TRUE(DeleteFileA(run_.saverDataFilePath.c_str()));  // closed
    // A file with no data files still reports one status and one progress step.
    EXPECT_EQ(progress_.statuses, std::vector<std::string>{kExpandingFilesStatus});
    EXPECT_EQ(progress_.steps, 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SaverFiles, WritesEveryKindOfRecord) {
    SaverDataInput input;
    input.files = {{"first.txt", bytesOf("first")},
                   {"placeholder", bytesOf("never read")},
                   {"images\\two.bin", patternBytes(100000)},
                   {"zero.txt", {}},
                   {"copy one.txt", {}, true},
                   {"images\\copy two.txt", {}, true}};
    // Records 5 and 6 carry no bytes and the true flag; the expectations below require them to
    // come out with the first file's content.
    Bytes bytes = build(input);
    // A record with an empty name must be skipped, so its bytes are never written anywhere.
    renameRecord(bytes, 2, "");

    EXPECT_EQ(write(bytes), kOk);
    EXPECT_EQ(readFile(saverFile("first.txt")), bytesOf("first"));
    EXPECT_FALSE(exists(saverFile("placeholder")));
    EXPECT_EQ(readFile(saverFile("images\\two.bin")), patternBytes(100000));
    // A zero-length data file produces no file at all.
    EXPECT_FALSE(exists(saverFile("zero.txt")));
    EXPECT_EQ(readFile(saverFile("copy one.txt")), bytesOf("first"));
    EXPECT_EQ(readFile(saverFile("images\\copy two.txt")), bytesOf("first"));
    EXPECT_TRUE(GetFileAttributesA(saverFile("first.txt").c_str()) & FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_FALSE(reader_.dataFileOpen);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SaverFiles, TheFirstFileCanBeThePreviewMovie) {
    SaverDataInput input;
    // Mode 3 makes the first data file come from WorkDir\installer.swf rather than from the data
    // file.
    input.firstDataFileMode = 3;
    input.files = {{"movie.swf", {}, true}, {"again.swf", {}, true}};
    const Bytes bytes = build(input);

    // installer.swf does not exist yet, so the copy fails and the box names the path it looked
    // for.
    EXPECT_EQ(write(bytes), kErrDataFileCopy);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text,
              installErrorText(kErrDataFileCopy, run_.folders.workDir + "installer.swf"));
    EXPECT_FALSE(reader_.dataFileOpen);

    // The retry with the same reader reads the file afresh, without an "already in use" box.
    boxes().clear();
    writeFile(run_.folders.workDir + "installer.swf", bytesOf("FWS movie"));
    EXPECT_EQ(write(bytes), kOk);
    EXPECT_EQ(readFile(saverFile("movie.swf")), bytesOf("FWS movie"));
    EXPECT_EQ(readFile(saverFile("again.swf")), bytesOf("FWS movie"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SaverFiles, AFileCutInsideItsTable) {
    SaverDataInput input;
    input.files = {{"a.txt", bytesOf("a")}, {"b.txt", bytesOf("b")}};
    const Bytes whole = build(input);
    // The cut falls 10 bytes into the second data file record.
    const Bytes cut(whole.begin(), whole.begin() + kSaverDataRecordSize + kDataFileRecordSize + 10);

    EXPECT_EQ(write(cut), kIoReadBeyondEnd);
    ASSERT_EQ(boxes().size(), 1u);
    // The trailing "100" is part of the expected text as the code produces it.
    EXPECT_EQ(boxes()[0].text, "Problem opening screen saver data file.\r\n\r\nFile: " +
                                   run_.saverDataFilePath + "\r\n\r\n100");
    EXPECT_EQ(boxes()[0].kind, MessageKind::Error);
    // Nothing is extracted when the table itself cannot be read in full.
    EXPECT_FALSE(exists(saverFile("a.txt")));
    EXPECT_FALSE(reader_.dataFileOpen);
    EXPECT_TRUE(DeleteFileA(run_.saverDataFilePath.c_str()));  // closed
}

TEST_F(SaverFiles, AFileCutInsideADataBlock) {
    SaverDataInput input;
    input.files = {{"big.bin", patternBytes(5000)}};
    const Bytes whole = build(input);
    // Dropping the last byte cuts the only data block short.
    EXPECT_EQ(write(Bytes(whole.begin(), whole.end() - 1)), kIoReadBeyondEnd);
    // The partly written target must not be left behind.
    EXPECT_FALSE(exists(saverFile("big.bin")));
    EXPECT_TRUE(DeleteFileA(run_.saverDataFilePath.c_str()));  // closed
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text.rfind("Norvale Error: Problem reading screen saver data file. ", 0),
              0u);
}

TEST_F(SaverFiles, ACountBeyondTheTableIsRefused) {
    for (std::int32_t count : {1011, -1}) {
        SCOPED_TRACE(count);
        boxes().clear();
        Bytes bytes = build({});
        SaverDataRecord record;
        // Copies the built record out, changes only its count, and copies it back, so every other
        // field stays as built.
        std::copy(bytes.begin(), bytes.begin() + kSaverDataRecordSize, record.bytes.begin());
        // Both a count above the table and a negative count must be refused before anything is
        // read.
        record.setDataFileCount(count);
        std::copy(record.bytes.begin(), record.bytes.end(), bytes.begin());

        EXPECT_EQ(write(bytes), kErrDataFileCount);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_FALSE(reader_.dataFileOpen);
    }
}

TEST_F(SaverFiles, ARetryAfterACutRecordReadsTheFileAfresh) {
    // The record is cut after a count far beyond the table: the first attempt fails reading
    // it and closes the file; the retry reads the whole file from its start.
    SaverDataInput input;
    input.files = {{"a.txt", bytesOf("a")}};
    const Bytes whole = build(input);
    Bytes cut = whole;
    SaverDataRecord record;
    // A default record with only the count set; its first 300 bytes replace the file's start, and
    // the file is cut to those 300 bytes.
    record.setDataFileCount(5000);
    std::copy(record.bytes.begin(), record.bytes.begin() + 300, cut.begin());
    cut.resize(300);

    EXPECT_EQ(write(cut), kIoReadBeyondEnd);
    EXPECT_FALSE(reader_.dataFileOpen);
    boxes().clear();

    // The whole file succeeds only if the reader starts again from the beginning, not from where
    // the failed attempt stopped.
    EXPECT_EQ(write(whole), kOk);
    EXPECT_EQ(readFile(saverFile("a.txt")), bytesOf("a"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SaverFiles, UnsafeNamesAreRefused) {
    // Parent climbs, rooted, drive and UNC paths, an alternate stream, and device names in any
    // case or with trailing dot and space, either alone or as a folder.
    for (const char* name :
         {"..\\escaped.txt", "images\\..\\..\\escaped.txt", "\\escaped.txt", "C:\\escaped.txt",
          "\\\\server\\share\\escaped.txt", "escaped.txt:stream", "nul", "images\\Com1.txt",
          "con\\escaped.txt", "images\\AUX. \\escaped.txt"}) {
        SCOPED_TRACE(name);
        boxes().clear();
        SaverDataReader fresh;
        // Each name gets a fresh reader; the old reader's file is closed first.
        reader_.file.close();
        reader_ = std::move(fresh);
        SaverDataInput input;
        input.files = {{"safe.txt", bytesOf("x")}};
        Bytes bytes = build(input);
        renameRecord(bytes, 1, name);

        EXPECT_EQ(write(bytes), kErrUnsafeName);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, installErrorText(kErrUnsafeName, name));
    }
    // After all names, nothing may have landed above the saver's folder.
    EXPECT_FALSE(exists(run_.folders.vendorDataDir + "escaped.txt"));
    EXPECT_FALSE(exists(root_ + "escaped.txt"));
}

TEST_F(SaverFiles, ATargetThatCannotBeCreatedIsShownWithItsPath) {
    // A folder with the target's name makes creating the file fail.
    CreateDirectoryA(saverFile("taken.txt").c_str(), nullptr);  // a folder holds the name
    SaverDataInput input;
    input.files = {{"taken.txt", bytesOf("x")}};
    const ResultCode result = write(build(input));
    // Any positive code passes; the box must then carry the target path.
    EXPECT_GT(result, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(result, saverFile("taken.txt")));
}

TEST_F(SaverFiles, AnImplodedTargetThatCannotBeCreatedIsAMissingFile) {
    installImplodeLibrary();
    CreateDirectoryA(saverFile("taken.bin").c_str(), nullptr);  // a folder holds the name
    SaverDataInput input;
    input.files = {{"taken.bin", patternBytes(3000)}};
    EXPECT_EQ(write(build(input, Storage::Imploded)), kErrFileMissing);
    // The first box comes from the library's own error; the install then reports the file as
    // missing.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text.rfind("Zip Error: ", 0), 0u);
    EXPECT_EQ(boxes()[1].text, installErrorText(kErrFileMissing, saverFile("taken.bin")));
    // The folder that blocked the file was not made by the install and must survive.
    EXPECT_TRUE(folderExists(saverFile("taken.bin")));  // not the install's to delete
}

TEST_F(SaverFiles, ImplodedDataFiles) {
    ASSERT_TRUE(haveImplodeLibrary()) << "this build has no impborl.dll";
    installImplodeLibrary();
    SaverDataInput input;
    // one.bin implodes to more than the 64 KiB the library's input is read in.
    input.files = {{"one.bin", patternBytes(300000)}, {"two.bin", patternBytes(30000, 2)}};
    Bytes bytes = build(input, Storage::Imploded);
    EXPECT_EQ(write(bytes), kOk);
    EXPECT_EQ(readFile(saverFile("one.bin")), patternBytes(300000));
    EXPECT_EQ(readFile(saverFile("two.bin")), patternBytes(30000, 2));

    // A block whose recorded size is one more than it explodes to: that file goes.
    SaverDataReader fresh;
    // A fresh reader makes the second write read the changed bytes from the start.
    reader_ = std::move(fresh);
    changeFileSize(bytes, 2, 1);
    // two.bin is removed first, so its absence afterwards shows a wrong-size result is not kept.
    DeleteFileA(saverFile("two.bin").c_str());
    EXPECT_EQ(write(bytes), kErrExplodedSize);
    EXPECT_TRUE(exists(saverFile("one.bin")));
    EXPECT_FALSE(exists(saverFile("two.bin")));
}

TEST_F(SaverFiles, TheReaderKeepsOneFileOpen) {
    SaverDataInput input;
    input.files = {{"a.txt", bytesOf("a")}};
    writeFile(run_.saverDataFilePath, build(input));

    // Before any open, no data file number is valid.
    EXPECT_EQ(expandDataFile(reader_, run_.folders.workDir, run_.saverDataDir, 1),
              kErrDataFileNumber);  // nothing read yet: no data files
    ASSERT_EQ(openSaverDataFile(reader_, run_.saverDataFilePath, true), kOk);
    // Only one data file was built, so number 2 is out of range.
    EXPECT_EQ(expandDataFile(reader_, run_.folders.workDir, run_.saverDataDir, 2),
              kErrDataFileNumber);
    // Opening again while open still returns kOk, but tells the user with an information box.
    EXPECT_EQ(openSaverDataFile(reader_, run_.saverDataFilePath, true), kOk);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Norvale Error: Screen saver data file already in use.");
    EXPECT_EQ(boxes()[0].kind, MessageKind::Information);

    EXPECT_EQ(closeSaverDataFile(reader_, run_.saverDataFilePath), kOk);
    // After closing, the reader refuses to expand until it is opened again.
    EXPECT_EQ(expandDataFile(reader_, run_.folders.workDir, run_.saverDataDir, 1),
              kErrDataFileNotOpen);
    // Closing an already closed reader is not an error.
    EXPECT_EQ(closeSaverDataFile(reader_, run_.saverDataFilePath), kOk);
}

}  // namespace
