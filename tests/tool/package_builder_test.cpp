/*
 * Builds installers from sampleManifest onto synthetic stubs and reads them back. The size
 * constant patched into the stub gives the stub's length, where the header starts. Entries follow
 * the header back to back and each one expands to its input bytes. The same inputs give the same
 * output. Other tests cover when a slot is imploded, building with the checks turned off, and the
 * checksum record written into slot 0.
 */
#include <gtest/gtest.h>

#include "package/package_format.h"
#include "tests/tool/synthetic_pe.h"
#include "tests/tool/test_packages.h"
#include "tool/package_builder.h"
#include "tool/package_checksum.h"
#include "tool/pe_patch.h"

namespace {

// Decodes the fixed-size header starting at byte offset at. first<kInstallerHeaderSize> requires
// that many bytes after that point.
InstallerHeader headerOf(const std::vector<std::uint8_t>& installer, std::int32_t at) {
    return decodeInstallerHeader(
        std::span<const std::uint8_t>(installer).subspan(at).first<kInstallerHeaderSize>());
}

std::vector<std::uint8_t> storedBytes(const std::vector<std::uint8_t>& installer,
                                      const PackageEntry& entry) {
    // endOffset is inclusive, hence the + 1: an entry from 100 to 109 holds 10 bytes.
    return {installer.begin() + entry.startOffset, installer.begin() + entry.endOffset + 1};
}

std::vector<std::uint8_t> expanded(const std::vector<std::uint8_t>& installer,
                                   const PackageEntry& entry) {
    const auto stored = storedBytes(installer, entry);
    // A stored entry is returned as it is. An imploded one is exploded to expandedSize bytes, and
    // a failed explode is recorded as a test failure.
    if (!entry.compressed) return stored;
    std::vector<std::uint8_t> out;
    EXPECT_EQ(dcl::explode(stored, out, static_cast<std::size_t>(entry.expandedSize)),
              dcl::Status::Ok);
    return out;
}

TEST(PackageBuilder, StubReaderDecodesWhatTheBuilderWrites) {
    for (bool pe32Plus : {false, true}) {
        // Both PE32 and PE32+ stubs are tried, so the size field must be found in either layout.
        const auto stub = makeSyntheticPe({.pe32Plus = pe32Plus});
        const Manifest manifest = sampleManifest();
        std::vector<std::uint8_t> installer;
        std::string error;
        ASSERT_TRUE(buildInstaller(manifest, stub, installer, error)) << error;

        // The patched constant says where the header is: right after the stub.
        InstallerSizeField field;
        ASSERT_TRUE(findInstallerSizeField(installer, field, error)) << error;
        EXPECT_EQ(field.pe32Plus, pe32Plus);
        // The field holds the stub's length, which is also the offset of the header.
        const std::int32_t installerSize = loadLittleEndian32(installer, field.fileOffset);
        EXPECT_EQ(installerSize, static_cast<std::int32_t>(stub.size()));
        // Apart from those 4 bytes, the stub is copied unchanged.
        for (std::size_t i = 0; i < stub.size(); ++i) {
            // The 4 patched bytes are skipped; ASSERT stops at the first other byte that differs.
            if (i < field.fileOffset || i >= field.fileOffset + 4) {
                ASSERT_EQ(installer[i], stub[i]) << i;
            }
        }

        const InstallerHeader header = headerOf(installer, installerSize);
        EXPECT_EQ(header.installMode, 1);
        EXPECT_EQ(header.hasLicense, 1);
        EXPECT_EQ(header.hasPostInstallFile, 1);
        EXPECT_EQ(header.carriesFlashInstaller, 0);
        EXPECT_EQ(header.offerControlPanel, 1);
        EXPECT_EQ(saverNameOf(header), "Sample Saver");
        // Slots 0 and 2 carry no name in the built header.
        EXPECT_TRUE(header.entries[0].name.empty());
        EXPECT_TRUE(header.entries[2].name.empty());

        // Starts at the header's last byte, so the first present slot must begin at installerSize
        // + kInstallerHeaderSize.
        std::int32_t previousEnd =
            installerSize + static_cast<std::int32_t>(kInstallerHeaderSize) - 1;
        for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
            const auto& input = manifest.slots[slot];
            // An empty slot is skipped, and the next present slot must continue straight from the
            // previous one's end.
            if (!input) continue;
            const PackageEntry& entry = header.entries[slot];
            SCOPED_TRACE("slot " + std::to_string(slot));
            EXPECT_EQ(entry.name, input->name);
            EXPECT_EQ(entry.kind, input->kind);
            EXPECT_EQ(entry.startOffset, previousEnd + 1);  // contiguous, after the header
            EXPECT_GE(entry.endOffset, entry.startOffset);
            EXPECT_EQ(entry.expandedSize, static_cast<std::int32_t>(input->bytes.size()));
            EXPECT_EQ(expanded(installer, entry), input->bytes);
            previousEnd = entry.endOffset;
        }
        // The last entry ends at the file's last byte, so nothing trails the package.
        EXPECT_EQ(static_cast<std::size_t>(previousEnd) + 1, installer.size());
    }
}

TEST(PackageBuilder, ImplodesOnlyWhatGetsSmaller) {
    Manifest manifest = sampleManifest();
    // 20000 bytes of repeated text implode to fewer bytes, so slot 9 is imploded without being
    // forced.
    manifest.slots[9]->bytes = repeatedText(20000);
    manifest.slots[10]->storage.storage = Storage::Imploded;  // forced, though larger
    manifest.slots[7]->bytes.clear();                         // empty: only imploded works
    std::vector<std::uint8_t> installer;
    std::string error;
    ASSERT_TRUE(buildInstaller(manifest, makeSyntheticPe(), installer, error)) << error;
    const InstallerHeader header =
        headerOf(installer, static_cast<std::int32_t>(makeSyntheticPe().size()));
    EXPECT_FALSE(header.entries[1].compressed);  // 10 bytes would grow
    EXPECT_TRUE(header.entries[9].compressed);
    // Stored size is end − start + 1, which must come out below the 20000 expanded bytes.
    EXPECT_LT(header.entries[9].endOffset - header.entries[9].startOffset + 1, 20000);
    EXPECT_TRUE(header.entries[10].compressed);
    EXPECT_EQ(expanded(installer, header.entries[10]), bytesOf("three"));
    EXPECT_TRUE(header.entries[7].compressed);
    EXPECT_EQ(header.entries[7].expandedSize, 0);
    EXPECT_TRUE(expanded(installer, header.entries[7]).empty());

    // Forcing storage to stored for the empty slot 7 is refused, and the refusal names the slot.
    // The output vector is left empty rather than holding a partial installer.
    manifest.slots[7]->storage.storage = Storage::Stored;
    EXPECT_FALSE(buildInstaller(manifest, makeSyntheticPe(), installer, error));
    EXPECT_NE(error.find("[slots.7]"), std::string::npos) << error;
    EXPECT_TRUE(installer.empty());
}

// Two builds from fresh copies of the same manifest and stub must agree byte for byte.
TEST(PackageBuilder, SameInputsGiveTheSameBytes) {
    std::vector<std::uint8_t> first, second;
    std::string error;
    ASSERT_TRUE(buildInstaller(sampleManifest(), makeSyntheticPe(), first, error)) << error;
    ASSERT_TRUE(buildInstaller(sampleManifest(), makeSyntheticPe(), second, error)) << error;
    EXPECT_EQ(first, second);
}

// With the checks on, the empty slot 7 and the kind 99 engine make the build fail. With
// checkPackage false, the same manifest builds and the header carries both as given.
TEST(PackageBuilder, UncheckedBuildMakesPackagesTheStubMustSurvive) {
    Manifest manifest = sampleManifest();
    manifest.slots[7].reset();
    manifest.slots[6]->kind = 99;
    std::vector<std::uint8_t> installer;
    std::string error;
    EXPECT_FALSE(buildInstaller(manifest, makeSyntheticPe(), installer, error));
    BuildOptions unchecked;
    unchecked.checkPackage = false;
    ASSERT_TRUE(buildInstaller(manifest, makeSyntheticPe(), installer, error, unchecked)) << error;
    const InstallerHeader header =
        headerOf(installer, static_cast<std::int32_t>(makeSyntheticPe().size()));
    EXPECT_TRUE(header.entries[7].name.empty());
    EXPECT_EQ(header.entries[6].kind, 99);
}

// The checksum record is decoded from the header that follows the stub.
TEST(PackageBuilder, WritesThePackageChecksumIntoSlotZeroLast) {
    const auto stub = makeSyntheticPe();
    std::vector<std::uint8_t> installer;
    std::string error;
    ASSERT_TRUE(buildInstaller(sampleManifest(), stub, installer, error)) << error;
    const auto package = std::span<const std::uint8_t>(installer).subspan(stub.size());
    const auto record = decodePackageChecksum(package.first<kInstallerHeaderSize>());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->coveredLength, package.size());  // the header and every entry
    // The CRC is packageCrc over the whole package, from the header's first byte to the
    // installer's end.
    EXPECT_EQ(record->crc, packageCrc(package));
    // The record in slot 0 does not give that slot a name.
    EXPECT_TRUE(
        headerOf(installer, static_cast<std::int32_t>(stub.size())).entries[0].name.empty());

    // Without it, slot 0 is all zero, as older packages have it; nothing else differs.
    BuildOptions without;
    without.writeChecksum = false;
    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(buildInstaller(sampleManifest(), stub, plain, error, without)) << error;
    ASSERT_EQ(plain.size(), installer.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // For stub bytes i - stub.size() wraps to a huge value, but the i >= stub.size() test is
        // checked first, so only header bytes are compared with the checksum range. Every other
        // byte must match the checksummed build.
        const std::size_t inHeader = i - stub.size();
        if (i >= stub.size() && inHeader >= kPackageChecksumAt &&
            inHeader < kPackageChecksumAt + kPackageChecksumSize) {
            EXPECT_EQ(plain[i], 0) << i;
        } else {
            ASSERT_EQ(plain[i], installer[i]) << i;
        }
    }
    // With the checksum left out, slot 0 decodes to no record at all.
    EXPECT_FALSE(
        decodePackageChecksum(
            std::span<const std::uint8_t>(plain).subspan(stub.size()).first<kInstallerHeaderSize>())
            .has_value());
}

}  // namespace
