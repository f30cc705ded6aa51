/*
 * Tests FileStream, which opens a file in one of four modes (Create, Read, ReadWrite, ReadShared)
 * and returns kOk, a kIo code or the Windows error number itself. Each test makes its files in a
 * TempFolder. The tests cover absolute seeks, short and exact reads, copying blocks from the
 * current position, the errors a closed stream gives, and which opens the sharing rules refuse
 * while another handle holds the file.
 */
#include "sys/file_stream.h"

#include <gtest/gtest.h>

#include "tests/sys/temp_folder.h"

namespace {

TEST(FileStream, WritesThenReadsBackWithSizeAndSeek) {
    TempFolder dir;
    const std::string path = dir.path() + "data.bin";
    FileStream out;
    ASSERT_EQ(out.open(path, FileStream::Mode::Create), kOk);
    // write takes a pointer and a byte count, so exactly ten bytes are written, with no
    // terminator, and size later reports 10.
    ASSERT_EQ(out.write("0123456789", 10), kOk);
    // The writer has to close before the file is reopened, because a Read open is refused while a
    // writer holds the file, as the sharing test further down shows.
    ASSERT_EQ(out.close(), kOk);

    FileStream in;
    ASSERT_EQ(in.open(path, FileStream::Mode::Read), kOk);
    std::int64_t bytes = 0;
    ASSERT_EQ(in.size(bytes), kOk);
    EXPECT_EQ(bytes, 10);
    // seek takes an absolute offset, so four bytes read from offset 4 of "0123456789" give "4567".
    ASSERT_EQ(in.seek(4), kOk);
    char four[4];
    ASSERT_EQ(in.readExact(four, 4), kOk);
    EXPECT_EQ(std::string(four, 4), "4567");
}

TEST(FileStream, ShortReadIsReportedByReadSomeAndIsAnErrorForReadExact) {
    TempFolder dir;
    const std::string path = dir.writeFile("short.bin", "abc");
    FileStream in;
    ASSERT_EQ(in.open(path, FileStream::Mode::Read), kOk);
    char buffer[8];
    // Starting at 99 proves that readSome overwrites got rather than leaving it alone.
    std::size_t got = 99;
    // Eight bytes are asked for but only three exist. readSome still returns kOk and reports the
    // shortfall only through got, which is 3.
    ASSERT_EQ(in.readSome(buffer, sizeof buffer, got), kOk);
    EXPECT_EQ(got, 3u);
    ASSERT_EQ(in.seek(1), kOk);
    // From offset 1 only two bytes remain, so readExact of three fails with kIoReadBeyondEnd
    // instead of returning a partial read.
    EXPECT_EQ(in.readExact(buffer, 3), kIoReadBeyondEnd);
}

TEST(FileStream, EveryOperationOnAClosedStreamGives103) {
    FileStream closed;
    char buffer[1];
    std::size_t got = 0;
    std::int64_t bytes = 0;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.seek(0), kIoFileNotOpen);
    EXPECT_EQ(closed.size(bytes), kIoFileNotOpen);
    EXPECT_EQ(closed.readSome(buffer, 1, got), kIoFileNotOpen);
    EXPECT_EQ(closed.readExact(buffer, 1), kIoFileNotOpen);
    EXPECT_EQ(closed.write("x", 1), kIoFileNotOpen);
    // close on a stream that was never opened is an error too, so a second close is reported and
    // not ignored.
    EXPECT_EQ(closed.close(), kIoFileNotOpen);
}

TEST(FileStream, OpeningAMissingFileGivesTheWindowsError) {
    TempFolder dir;
    FileStream stream;
    // A failed open returns the Windows error number unchanged, in both the Read and the ReadWrite
    // modes.
    EXPECT_EQ(stream.open(dir.path() + "missing.bin", FileStream::Mode::Read),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(stream.open(dir.path() + "missing.bin", FileStream::Mode::ReadWrite),
              ERROR_FILE_NOT_FOUND);
    // A missing intermediate folder gives ERROR_PATH_NOT_FOUND even in Create mode, so Create
    // makes only the file and never its folders.
    EXPECT_EQ(stream.open(dir.path() + "no\\such\\folder.bin", FileStream::Mode::Create),
              ERROR_PATH_NOT_FOUND);
    // After three failed opens the stream is still closed.
    EXPECT_FALSE(stream.isOpen());
}

TEST(FileStream, ReadersShareButAWriterIsRefusedWhileOneReads) {
    TempFolder dir;
    const std::string path = dir.writeFile("shared.bin", "abc");
    FileStream first;
    FileStream second;
    ASSERT_EQ(first.open(path, FileStream::Mode::Read), kOk);
    // Two Read opens of the same file coexist.
    EXPECT_EQ(second.open(path, FileStream::Mode::Read), kOk);
    FileStream writer;
    // Create needs write access, and that is refused while readers hold the file without sharing
    // it for writing.
    EXPECT_EQ(writer.open(path, FileStream::Mode::Create), ERROR_SHARING_VIOLATION);
}

TEST(FileStream, ASharedReaderLetsAWriterOnAndReadsBesideOne) {
    TempFolder dir;
    const std::string path = dir.writeFile("download.exe", "abc");
    // A download still open for writing, as a browser holds it, letting readers in.
    UniqueFile writer(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer.valid());
    FileStream strict;
    // Read mode does not share writing, so an existing writer makes it fail. ReadShared does share
    // writing and opens the same file.
    EXPECT_EQ(strict.open(path, FileStream::Mode::Read), ERROR_SHARING_VIOLATION);
    FileStream shared;
    EXPECT_EQ(shared.open(path, FileStream::Mode::ReadShared), kOk);
    char bytes[3] = {};
    EXPECT_EQ(shared.readExact(bytes, sizeof bytes), kOk);
    EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST(FileStream, CopyToMovesBlocksFromThePositionAndSaysWhenTheSourceEnds) {
    TempFolder dir;
    // More than one copy block, not a multiple of it.
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 31 + i / 977);
    const std::string source = dir.writeFile("source.bin", content);
    const struct {
        std::uint32_t from;
        std::uint32_t count;
        std::uint32_t copied;
    } cases[] = {
        {0, 200000, 200000},    // all of it
        {5, 131072, 131072},    // two whole blocks from inside
        {100, 200000, 199900},  // one past the end: the source ends first
        {200000, 1, 0},         // at the end
        {7, 0, 0},              // nothing asked
    };
    // Each case reopens both streams, so the target is truncated by Create and holds only that
    // case's copy.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "+" + std::to_string(c.count));
        FileStream from;
        FileStream to;
        ASSERT_EQ(from.open(source, FileStream::Mode::Read), kOk);
        // copyTo starts at the source's current position, not at offset 0.
        ASSERT_EQ(from.seek(c.from), kOk);
        ASSERT_EQ(to.open(dir.path() + "target.bin", FileStream::Mode::Create), kOk);
        // The sentinel 12345 shows that copied is written even when nothing is copied.
        std::uint32_t copied = 12345;
        // copyTo returns kOk when the source ends first and reports the shortfall only through
        // copied. For example, 200000 bytes asked from offset 100 give 199900.
        EXPECT_EQ(from.copyTo(to, c.count, copied), kOk);
        EXPECT_EQ(copied, c.copied);
        ASSERT_EQ(to.close(), kOk);
        // For the case at offset 200000, substr gives an empty string, so the target must be
        // empty.
        EXPECT_EQ(readWholeFile(dir.path() + "target.bin"), content.substr(c.from, c.copied));
    }
    // A target that is not open: its write's error.
    FileStream from;
    FileStream closed;
    ASSERT_EQ(from.open(source, FileStream::Mode::Read), kOk);
    std::uint32_t copied = 0;
    // When the target is closed, its write's kIoFileNotOpen is what copyTo returns.
    EXPECT_EQ(from.copyTo(closed, 10, copied), kIoFileNotOpen);
}

TEST(FileStream, CreateReplacesAndReadWriteChangesInPlace) {
    TempFolder dir;
    const std::string path = dir.writeFile("replace.bin", "a long old content");
    {
        FileStream stream;
        ASSERT_EQ(stream.open(path, FileStream::Mode::Create), kOk);
        // Create truncates the old, longer content, so only these four bytes remain afterwards.
        ASSERT_EQ(stream.write("new!", 4), kOk);
    }  // closed by its owner
    EXPECT_EQ(readWholeFile(path), "new!");
    {
        FileStream stream;
        // ReadWrite keeps the existing bytes and overwrites only where it writes.
        ASSERT_EQ(stream.open(path, FileStream::Mode::ReadWrite), kOk);
        ASSERT_EQ(stream.seek(1), kOk);
        ASSERT_EQ(stream.write("EW", 2), kOk);
        char first;
        // write advances the shared position. After seek(1) and two written bytes the position is
        // 3, so the byte read is '!'.
        ASSERT_EQ(stream.readExact(&first, 1), kOk);
        EXPECT_EQ(first, '!');
    }
    EXPECT_EQ(readWholeFile(path), "nEW!");
}

}  // namespace
