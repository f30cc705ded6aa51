/*
 * Covers TCompressor, which loads impborl.dll from the folder passed to its constructor. It
 * explodes imploded bytes, read from an open FileStream's current position, into a target file.
 * Loading depends on the library file: none present, or the fixture library copied under that
 * name, leaves it unloaded. ExplodeToFile's result and inputResult report separate things. Reading
 * past the source's end shows only in inputResult. A target that cannot be created gives a failing
 * result, no file, and one "Zip Error" message box.
 */
#include "package/compressor.h"

#include <gtest/gtest.h>

#include "package_test_support.h"

namespace {

// Uses the package fixture's folders and its record of message boxes.
class Compressor : public PackageTest {};

TEST_F(Compressor, AFolderWithoutTheLibraryLeavesItUnloaded) {
    TCompressor compressor(run_.folders.workDir);
    EXPECT_FALSE(compressor.loaded());
}

// The fixture library is copied in under the expected name, yet the compressor still does not
// count as loaded.
TEST_F(Compressor, ALibraryWithoutCrc32IsNotLoaded) {
    ASSERT_TRUE(CopyFileA(fixtureLibraryPath().c_str(),
                          (run_.folders.workDir + "impborl.dll").c_str(), FALSE));
    TCompressor compressor(run_.folders.workDir);
    EXPECT_FALSE(compressor.loaded());
}

// The imploded bytes as they lie in a package: after other bytes, and followed by more.
struct Source {
    FileStream stream;
    // The number of imploded bytes, passed to ExplodeToFile as the input size.
    std::uint32_t size = 0;
};

// Surrounds the imploded bytes with other text and leaves the stream at the first imploded byte.
// The compressor must therefore start at the current position rather than at offset 0.
void openSource(Source& source, const std::string& path, const Bytes& imploded) {
    Bytes file = bytesOf("bytes before the entry");
    const std::size_t at = file.size();
    file.insert(file.end(), imploded.begin(), imploded.end());
    const Bytes after = bytesOf("bytes after the entry");
    file.insert(file.end(), after.begin(), after.end());
    writeFile(path, file);
    ASSERT_EQ(source.stream.open(path, FileStream::Mode::Read), kOk);
    ASSERT_EQ(source.stream.seek(static_cast<std::int64_t>(at)), kOk);
    source.size = static_cast<std::uint32_t>(imploded.size());
}

TEST_F(Compressor, ExplodesFromTheFilesPositionIntoANewFile) {
    installImplodeLibrary();
    // Larger than the read block, so the input is fetched more than once.
    const Bytes original = patternBytes(300000);
    const Bytes imploded = implodeBytes(original);
    // The imploded data must exceed 64 KiB, so that more than one input read is needed.
    ASSERT_GT(imploded.size(), 64u * 1024);
    const std::string target = run_.folders.workDir + "out.bin";
    // An existing target must end up holding only the exploded bytes.
    writeFile(target, bytesOf("an older, longer file that must be replaced entirely........"));

    Source source;
    openSource(source, run_.folders.workDir + "package.bin", imploded);
    {
        TCompressor compressor(run_.folders.workDir);
        ASSERT_TRUE(compressor.loaded());
        EXPECT_EQ(compressor.ExplodeToFile(target, source.stream, source.size), kOk);
        EXPECT_EQ(compressor.inputResult(), kOk);
    }
    EXPECT_EQ(readFile(target), original);
    // A successful explode shows no message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Compressor, ASourceEndingEarlySaysSo) {
    installImplodeLibrary();
    const Bytes imploded = implodeBytes(patternBytes(5000));
    Source source;
    openSource(source, run_.folders.workDir + "package.bin", imploded);
    TCompressor compressor(run_.folders.workDir);
    ASSERT_TRUE(compressor.loaded());
    // One byte more than the file holds after the entry's start.
    const auto claimed =
        static_cast<std::uint32_t>(source.size + bytesOf("bytes after the entry").size() + 1);
    EXPECT_EQ(compressor.ExplodeToFile(run_.folders.workDir + "out.bin", source.stream, claimed),
              kOk);
    EXPECT_EQ(compressor.inputResult(), kIoReadBeyondEnd);
}

TEST_F(Compressor, ATargetThatCannotBeCreatedEndsQuietlyWithoutAFile) {
    installImplodeLibrary();
    const Bytes imploded = implodeBytes(patternBytes(100));
    Source source;
    openSource(source, run_.folders.workDir + "package.bin", imploded);
    // Writing fails because the parent folders do not exist.
    const std::string target = run_.folders.workDir + "missing\\folder\\out.bin";
    TCompressor compressor(run_.folders.workDir);
    ASSERT_TRUE(compressor.loaded());
    EXPECT_NE(compressor.ExplodeToFile(target, source.stream, source.size), kOk);
    EXPECT_FALSE(exists(target));
    ASSERT_EQ(boxes().size(), 1u);
    // Only the start of the box text is compared, with rfind at position 0 acting as a prefix
    // test.
    EXPECT_EQ(boxes()[0].text.rfind("Zip Error: Problem expanding data in memory. \r\n\r\n", 0),
              0u);
}

}  // namespace
