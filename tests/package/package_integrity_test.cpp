// The stub's package check against what the authoring tool writes: a package passes whole, in
// any cut of blocks, and fails for a changed byte anywhere in it or a file that ends early.
#include "package/package_integrity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/package_checksum.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A package as the tool ends a build: header with the record, then entry bytes.
Bytes stampedPackage(std::size_t size) {
    Bytes package(size);
    for (std::size_t i = 0; i < size; ++i) package[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    package[kEntriesOffset] = 0;  // slot 0 stays empty
    stampPackageChecksum(package);
    return package;
}

PackageChecksum recordOf(const Bytes& package) {
    const auto record = decodePackageChecksum(std::span(package).first<kInstallerHeaderSize>());
    EXPECT_TRUE(record.has_value());
    return record.value_or(PackageChecksum{});
}

// Feeds the file's bytes as the stub reads them: blocks of blockSize, never more than needed.
bool checkInBlocks(Bytes file, const PackageChecksum& record, std::size_t blockSize) {
    PackageIntegrityCheck check(record);
    std::size_t at = 0;
    while (check.remaining() > 0 && at < file.size()) {
        const std::size_t count =
            std::min({blockSize, file.size() - at, static_cast<std::size_t>(check.remaining())});
        check.add(std::span(file).subspan(at, count));
        at += count;
    }
    return check.passed();
}

TEST(PackageIntegrity, TheToolsCrcIsTheStandardCrc32) {
    const std::string text = "123456789";  // shorter than the offset of the crc field
    EXPECT_EQ(packageCrc(Bytes(text.begin(), text.end())), 0xCBF43926u);
}

TEST(PackageIntegrity, AnIntactPackagePassesInAnyCutOfBlocks) {
    const Bytes package = stampedPackage(kInstallerHeaderSize + 70000);
    const PackageChecksum record = recordOf(package);
    EXPECT_EQ(record.coveredLength, package.size());
    // 82 and 83 cut the crc field itself; 1 feeds byte by byte; 7 and 9 leave tails beside the
    // eight-byte steps.
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{82},
                                  std::size_t{83}, std::size_t{4096}, kIntegrityBlockSize}) {
        EXPECT_TRUE(checkInBlocks(package, record, blockSize)) << blockSize;
    }
    // Bytes after the package (a certificate table) are not covered.
    Bytes signedFile = package;
    signedFile.insert(signedFile.end(), 1500, 0x30);
    EXPECT_TRUE(checkInBlocks(signedFile, record, kIntegrityBlockSize));
}

TEST(PackageIntegrity, AChangedByteAnywhereOrAShortFileFails) {
    const Bytes package = stampedPackage(kInstallerHeaderSize + 5000);
    const PackageChecksum record = recordOf(package);
    const struct {
        const char* what;
        std::size_t at;
    } flips[] = {
        {"the first header byte", 0},
        {"slot 0's entry fields", slotOffset(0) + 256},
        {"the crc field's first byte", kPackageChecksumCrcAt},
        {"the covered length", kPackageChecksumLengthAt},
        {"a slot's name", slotOffset(6) + 1},
        {"the first entry byte", kInstallerHeaderSize},
        {"the last covered byte", kInstallerHeaderSize + 4999},
    };
    for (const auto& flip : flips) {
        SCOPED_TRACE(flip.what);
        Bytes damaged = package;
        damaged[flip.at] ^= 0x01;
        // The record as the damaged header gives it, as the stub reads it.
        const auto damagedRecord =
            decodePackageChecksum(std::span(damaged).first<kInstallerHeaderSize>());
        ASSERT_TRUE(damagedRecord.has_value());
        EXPECT_FALSE(checkInBlocks(damaged, *damagedRecord, kIntegrityBlockSize));
    }
    // One byte short, and the program alone with the header.
    EXPECT_FALSE(checkInBlocks(Bytes(package.begin(), package.end() - 1), record, 4096));
    EXPECT_FALSE(checkInBlocks(Bytes(package.begin(), package.begin() + kInstallerHeaderSize),
                               record, 4096));
}

TEST(PackageIntegrity, ARecordCoveringLessThanTheHeaderNeverPasses) {
    // A CRC that matches the few bytes it names is still no check of the header.
    Bytes package = stampedPackage(kInstallerHeaderSize);
    const std::uint32_t crcOfPrefix = packageCrc(std::span(package).first(100));
    EXPECT_FALSE(checkInBlocks(package, {crcOfPrefix, 100}, 64));
    EXPECT_FALSE(checkInBlocks(package, {0, 0}, 64));
}

}  // namespace
