// The stub's package check against what the authoring tool writes: a package passes whole, in
// any cut of blocks, and fails for a changed byte anywhere in it or a file that ends early.
#include "package/package_integrity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/crc32c.h"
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

PackageCheckOutcome scanInBlocks(Bytes file, std::uint32_t headerPosition, std::size_t from,
                                 std::size_t blockSize) {
    PackageIntegrityScan scan(headerPosition, static_cast<std::uint32_t>(from));
    for (std::size_t at = from; at < file.size(); at += blockSize) {
        const std::size_t count = std::min(blockSize, file.size() - at);
        scan.add(std::span(file).subspan(at, count));
    }
    return scan.outcome();
}

// The package alone, read from its first byte.
bool checkInBlocks(const Bytes& package, std::size_t blockSize) {
    return scanInBlocks(package, 0, 0, blockSize) == PackageCheckOutcome::Passed;
}

TEST(PackageIntegrity, TheToolsCrcIsTheStandardCrc32c) {
    const std::string text = "123456789";  // shorter than the offset of the crc field
    EXPECT_EQ(packageCrc(Bytes(text.begin(), text.end())), 0xE3069283u);
}

TEST(PackageIntegrity, TheInstructionAndTheTablesGiveTheSameCrc) {
    // This machine's processor has the instruction; the installer's may not.
    ASSERT_TRUE(crc32cHardwareAvailable());
    Bytes bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    // Every start alignment and every tail length beside the eight-byte steps.
    const std::size_t sizes[] = {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 64, 255};
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t size : sizes) {
            const std::uint8_t* p = bytes.data() + start;
            EXPECT_EQ(crc32cHardware(p, size, 0xFFFFFFFF), crc32cSoftware(p, size, 0xFFFFFFFF))
                << start << " " << size;
        }
    }
    const std::string text = "123456789";
    const auto* digits = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_EQ(~crc32cSoftware(digits, text.size(), 0xFFFFFFFF), 0xE3069283u);
    EXPECT_EQ(~crc32cHardware(digits, text.size(), 0xFFFFFFFF), 0xE3069283u);
}

TEST(PackageIntegrity, AnIntactPackagePassesInAnyCutOfBlocks) {
    const Bytes package = stampedPackage(kInstallerHeaderSize + 70000);
    EXPECT_EQ(recordOf(package).coveredLength, package.size());
    // 82 and 83 cut the crc field itself; 1 feeds byte by byte; 7 and 9 leave tails beside the
    // eight-byte steps.
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{82},
                                  std::size_t{83}, std::size_t{4096}, kIntegrityBlockSize}) {
        EXPECT_TRUE(checkInBlocks(package, blockSize)) << blockSize;
    }
    // Bytes after the package (a certificate table) are not covered.
    Bytes signedFile = package;
    signedFile.insert(signedFile.end(), 1500, 0x30);
    EXPECT_TRUE(checkInBlocks(signedFile, kIntegrityBlockSize));
}

TEST(PackageIntegrity, AChangedByteAnywhereOrAShortFileFails) {
    const Bytes package = stampedPackage(kInstallerHeaderSize + 5000);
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
        EXPECT_FALSE(checkInBlocks(damaged, kIntegrityBlockSize));
    }
    // One byte short, and the program alone with the header.
    EXPECT_FALSE(checkInBlocks(Bytes(package.begin(), package.end() - 1), 4096));
    EXPECT_FALSE(
        checkInBlocks(Bytes(package.begin(), package.begin() + kInstallerHeaderSize), 4096));
}

TEST(PackageIntegrity, ARecordCoveringLessThanTheHeaderNeverPasses) {
    // A CRC that matches the few bytes it names is still no check of the header.
    for (std::uint32_t covered : {0u, 100u, std::uint32_t{kInstallerHeaderSize} - 1}) {
        SCOPED_TRACE(covered);
        Bytes package = stampedPackage(kInstallerHeaderSize);
        const auto header = std::span(package).first<kInstallerHeaderSize>();
        encodePackageChecksum({0, covered}, header);
        encodePackageChecksum({packageCrc(std::span(package).first(covered)), covered}, header);
        EXPECT_FALSE(checkInBlocks(package, 64));
    }
}

}  // namespace

namespace {

// The installer as the stub copies it: a program of stubSize bytes, then the package.
Bytes installerWith(const Bytes& package, std::size_t stubSize) {
    Bytes file(stubSize, 0x4D);
    file.insert(file.end(), package.begin(), package.end());
    return file;
}

}  // namespace

TEST(PackageIntegrityScan, FindsTheRecordInTheCopiedFileWhereverTheBlocksAreCut) {
    constexpr std::size_t stub = 1000;
    const Bytes package = stampedPackage(kInstallerHeaderSize + 70000);
    const Bytes file = installerWith(package, stub);
    Bytes damaged = file;
    damaged[stub + kInstallerHeaderSize + 69999] ^= 0x80;  // the last covered byte
    Bytes unstamped = file;
    unstamped[stub + kPackageChecksumAt] = 'X';  // no marker: no record
    Bytes signedFile = file;
    signedFile.insert(signedFile.end(), 1500, 0x30);

    const struct {
        const char* what;
        const Bytes& file;
        std::size_t from;
        PackageCheckOutcome outcome;
    } cases[] = {
        {"intact, copied from the first byte", file, 0, PackageCheckOutcome::Passed},
        {"intact, read from the header on", file, stub, PackageCheckOutcome::Passed},
        {"a certificate table after the package", signedFile, 0, PackageCheckOutcome::Passed},
        {"a changed covered byte", damaged, 0, PackageCheckOutcome::Failed},
        {"no record", unstamped, 0, PackageCheckOutcome::NoRecord},
        {"read from inside the header", file, stub + 1, PackageCheckOutcome::NotChecked},
    };
    // 1 feeds byte by byte; 999 and 1001 cut just before and after the header's start; 3152
    // ends a block where the header ends.
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{999}, std::size_t{1001},
                                  kInstallerHeaderSize, kIntegrityBlockSize}) {
        for (const auto& c : cases) {
            EXPECT_EQ(scanInBlocks(c.file, stub, c.from, blockSize), c.outcome)
                << c.what << ", blocks of " << blockSize;
        }
    }
}

TEST(PackageIntegrityScan, AFileEndingEarlyFails) {
    constexpr std::size_t stub = 512;
    const Bytes file = installerWith(stampedPackage(kInstallerHeaderSize + 100), stub);
    const struct {
        std::size_t size;
        PackageCheckOutcome outcome;
    } cases[] = {
        {file.size() - 1, PackageCheckOutcome::Failed},              // one covered byte missing
        {stub + kInstallerHeaderSize, PackageCheckOutcome::Failed},  // the header alone
        {stub + kInstallerHeaderSize - 1, PackageCheckOutcome::NotChecked},  // cut in the header
        {stub, PackageCheckOutcome::NotChecked},                             // the program alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanInBlocks(Bytes(file.begin(), file.begin() + c.size), stub, 0, 4096),
                  c.outcome)
            << c.size;
    }
}
