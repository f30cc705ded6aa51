// Explicit little-endian reading and writing of the package records: the host's struct layout and
// byte order never matter, so the stub (i686 or x86_64) and the tool (any host) agree byte for
// byte.
#include "package/package_format.h"

#include <algorithm>
#include <cstring>

namespace {

// Header field offsets.
constexpr std::size_t kInstallModeAt = 0;
constexpr std::size_t kHasLicenseAt = 1;
constexpr std::size_t kHasPostInstallFileAt = 2;
constexpr std::size_t kCarriesFlashInstallerAt = 3;
constexpr std::size_t kFlashAXInstallerVersionAt = 4;
constexpr std::size_t kOfferControlPanelAt = 5;
// The saver name fills kSaverNameSize raw bytes from here, with no length byte and no guaranteed
// terminator.
constexpr std::size_t kSaverNameAt = 6;

// PackageEntry field offsets.
constexpr std::size_t kNameFieldSize = 256;
// An entry is a length byte, then up to 255 name bytes, then 32-bit little-endian fields. Bytes
// 269 to 275 belong to no field and are written as zero.
constexpr std::size_t kStartOffsetAt = 256;
constexpr std::size_t kEndOffsetAt = 260;
constexpr std::size_t kKindAt = 264;
constexpr std::size_t kCompressedAt = 268;
constexpr std::size_t kExpandedSizeAt = 276;

// SaverDataRecord field offsets.
constexpr std::size_t kDataFileCountAt = 212;
// The accessors touch only these two fields; the setters leave the rest of the record's bytes as
// they were.
constexpr std::size_t kFirstDataFileModeAt = 1204;

// DataFileRecord field offsets.
constexpr std::size_t kFileTypeAt = 0;
constexpr std::size_t kFileNameAt = 2;
constexpr std::size_t kFileNameSize = 256;
// The name field ends at 258, so bytes 1, 258 and 259 are read by nothing here and are written as
// zero.
constexpr std::size_t kDataOffsetAt = 260;

// DataBlockHeader field offsets.
constexpr std::size_t kFileSizeAt = 8;
constexpr std::size_t kCompressedSizeAt = 12;
constexpr std::size_t kBlockCompressedAt = 16;

PackageEntry decodeEntry(std::span<const std::uint8_t, kPackageEntrySize> bytes) {
    PackageEntry entry;
    const std::size_t length = bytes[0];  // 0..255, always inside the 256-byte field
    entry.name.assign(reinterpret_cast<const char*>(bytes.data() + 1), length);
    entry.startOffset = loadLittleEndian32(bytes, kStartOffsetAt);
    entry.endOffset = loadLittleEndian32(bytes, kEndOffsetAt);
    entry.kind = loadLittleEndian32(bytes, kKindAt);
    // Any nonzero byte reads as compressed; encodeEntry writes it back as exactly 1.
    entry.compressed = bytes[kCompressedAt] != 0;
    entry.expandedSize = loadLittleEndian32(bytes, kExpandedSizeAt);
    return entry;
}

void encodeEntry(const PackageEntry& entry, std::span<std::uint8_t, kPackageEntrySize> bytes) {
    // Zero-filling first makes unused name bytes and the gaps between fields zero, so equal
    // entries encode to equal bytes.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    // A longer name is cut to kMaxEntryNameLength bytes without error, and the length byte records
    // the cut size.
    const std::size_t length = std::min(entry.name.size(), kMaxEntryNameLength);
    bytes[0] = static_cast<std::uint8_t>(length);
    std::memcpy(bytes.data() + 1, entry.name.data(), length);
    storeLittleEndian32(bytes, kStartOffsetAt, entry.startOffset);
    storeLittleEndian32(bytes, kEndOffsetAt, entry.endOffset);
    storeLittleEndian32(bytes, kKindAt, entry.kind);
    bytes[kCompressedAt] = entry.compressed ? 1 : 0;
    storeLittleEndian32(bytes, kExpandedSizeAt, entry.expandedSize);
}

}  // namespace

std::int32_t loadLittleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The check compares sizes rather than computing offset + 4, so a huge offset cannot wrap. A
    // read that does not fit yields 0, the same value as a stored zero.
    if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
    // Byte 0 is the least significant: 78 56 34 12 gives 0x12345678, and FF FF FF FF gives -1
    // after the cast.
    const std::uint32_t value =
        std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
        (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
    return static_cast<std::int32_t>(value);  // two's complement, defined since C++20
}

void storeLittleEndian32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    // A write that would not fit leaves the bytes untouched.
    if (offset > bytes.size() || bytes.size() - offset < 4) return;
    const auto bits = static_cast<std::uint32_t>(value);
    bytes[offset] = static_cast<std::uint8_t>(bits);
    bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
    bytes[offset + 2] = static_cast<std::uint8_t>(bits >> 16);
    bytes[offset + 3] = static_cast<std::uint8_t>(bits >> 24);
}

std::size_t slotOffset(std::size_t slot) {
    // Each slot follows the previous one by kPackageEntrySize bytes with nothing between; slot is
    // not bounded here.
    return kEntriesOffset + kPackageEntrySize * slot;
}

InstallerHeader decodeInstallerHeader(HeaderBytes bytes) {
    InstallerHeader header;
    header.installMode = bytes[kInstallModeAt];
    header.hasLicense = bytes[kHasLicenseAt];
    header.hasPostInstallFile = bytes[kHasPostInstallFileAt];
    header.carriesFlashInstaller = bytes[kCarriesFlashInstallerAt];
    header.flashAXInstallerVersion = bytes[kFlashAXInstallerVersionAt];
    header.offerControlPanel = bytes[kOfferControlPanelAt];
    // Copies all kSaverNameSize bytes, including any bytes after the first NUL.
    std::memcpy(header.saverName.data(), bytes.data() + kSaverNameAt, kSaverNameSize);
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        header.entries[slot] =
            decodeEntry(bytes.subspan(slotOffset(slot)).first<kPackageEntrySize>());
    }
    return header;
}

void encodeInstallerHeader(const InstallerHeader& header, MutableHeaderBytes bytes) {
    // The fill also clears the checksum area, and slot 0's entry rewrites its length byte, so
    // encodePackageChecksum has to run after this call, not before it.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes[kInstallModeAt] = header.installMode;
    bytes[kHasLicenseAt] = header.hasLicense;
    bytes[kHasPostInstallFileAt] = header.hasPostInstallFile;
    bytes[kCarriesFlashInstallerAt] = header.carriesFlashInstaller;
    bytes[kFlashAXInstallerVersionAt] = header.flashAXInstallerVersion;
    bytes[kOfferControlPanelAt] = header.offerControlPanel;
    std::memcpy(bytes.data() + kSaverNameAt, header.saverName.data(), kSaverNameSize);
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        encodeEntry(header.entries[slot],
                    bytes.subspan(slotOffset(slot)).first<kPackageEntrySize>());
    }
}

std::string saverNameOf(const InstallerHeader& header) {
    const char* begin = header.saverName.data();
    // A name that fills all kSaverNameSize bytes has no NUL; find then stops at the end of the
    // field.
    const char* end = std::find(begin, begin + kSaverNameSize, '\0');
    return std::string(begin, end);
}

void setSaverName(InstallerHeader& header, std::string_view name) {
    header.saverName.fill('\0');
    // Clearing first leaves a NUL after any shorter name. A longer name is cut without error.
    std::memcpy(header.saverName.data(), name.data(), std::min(name.size(), kSaverNameSize));
}

std::int32_t SaverDataRecord::dataFileCount() const {
    // A field outside bytes would read as 0 through the bounds check in loadLittleEndian32.
    return loadLittleEndian32(bytes, kDataFileCountAt);
}

std::int32_t SaverDataRecord::firstDataFileMode() const {
    return loadLittleEndian32(bytes, kFirstDataFileModeAt);
}

void SaverDataRecord::setDataFileCount(std::int32_t count) {
    storeLittleEndian32(bytes, kDataFileCountAt, count);
}

void SaverDataRecord::setFirstDataFileMode(std::int32_t mode) {
    storeLittleEndian32(bytes, kFirstDataFileModeAt, mode);
}

DataFileRecord decodeDataFileRecord(std::span<const std::uint8_t, kDataFileRecordSize> bytes) {
    DataFileRecord record;
    record.fileType = bytes[kFileTypeAt];
    const auto* name = reinterpret_cast<const char*>(bytes.data() + kFileNameAt);
    // Reading stops at the first NUL, or after 256 bytes when the field has none.
    record.fileName.assign(name, std::find(name, name + kFileNameSize, '\0'));
    record.dataOffset = loadLittleEndian32(bytes, kDataOffsetAt);
    return record;
}

void encodeDataFileRecord(const DataFileRecord& record,
                          std::span<std::uint8_t, kDataFileRecordSize> bytes) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    bytes[kFileTypeAt] = record.fileType;
    // A 256-byte name fills the field with no terminator, and decodeDataFileRecord still reads it
    // whole.
    std::memcpy(bytes.data() + kFileNameAt, record.fileName.data(),
                std::min(record.fileName.size(), kFileNameSize));
    storeLittleEndian32(bytes, kDataOffsetAt, record.dataOffset);
}

DataBlockHeader decodeDataBlockHeader(std::span<const std::uint8_t, kDataBlockHeaderSize> bytes) {
    DataBlockHeader header;
    header.fileSize = loadLittleEndian32(bytes, kFileSizeAt);
    header.compressedSize = loadLittleEndian32(bytes, kCompressedSizeAt);
    // This flag is a full 32-bit value, unlike the one-byte flag of PackageEntry.
    header.compressed = loadLittleEndian32(bytes, kBlockCompressedAt);
    return header;
}

void encodeDataBlockHeader(const DataBlockHeader& header,
                           std::span<std::uint8_t, kDataBlockHeaderSize> bytes) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    storeLittleEndian32(bytes, kFileSizeAt, header.fileSize);
    storeLittleEndian32(bytes, kCompressedSizeAt, header.compressedSize);
    storeLittleEndian32(bytes, kBlockCompressedAt, header.compressed);
}

std::optional<PackageChecksum> decodePackageChecksum(HeaderBytes bytes) {
    // A checksum is recognised only when slot 0's length byte is zero, that is, its name is empty,
    // and the marker bytes match exactly.
    if (bytes[slotOffset(kSlotUnused)] != 0) return std::nullopt;  // slot 0 holds a name
    if (std::memcmp(bytes.data() + kPackageChecksumAt, kPackageChecksumMarker,
                    sizeof kPackageChecksumMarker) != 0) {
        return std::nullopt;
    }
    PackageChecksum checksum;
    // Both values are stored as signed words, and the casts give back the same 32 bits, so
    // 0xFFFFFFFF round-trips.
    checksum.crc = static_cast<std::uint32_t>(loadLittleEndian32(bytes, kPackageChecksumCrcAt));
    checksum.coveredLength =
        static_cast<std::uint32_t>(loadLittleEndian32(bytes, kPackageChecksumLengthAt));
    return checksum;
}

void encodePackageChecksum(const PackageChecksum& checksum, MutableHeaderBytes bytes) {
    // Clearing slot 0's length byte is what lets decodePackageChecksum accept the record.
    bytes[slotOffset(kSlotUnused)] = 0;
    std::memcpy(bytes.data() + kPackageChecksumAt, kPackageChecksumMarker,
                sizeof kPackageChecksumMarker);
    storeLittleEndian32(bytes, kPackageChecksumCrcAt, static_cast<std::int32_t>(checksum.crc));
    storeLittleEndian32(bytes, kPackageChecksumLengthAt,
                        static_cast<std::int32_t>(checksum.coveredLength));
}

// Zeroes whichever bytes of the stored CRC field fall inside a block that starts at blockOffset. A
// CRC taken over such blocks then sees that field as zeros, so the value written there cannot
// change its own checksum.
void maskPackageChecksumField(std::span<std::uint8_t> block, std::uint32_t blockOffset) {
    // The field lies in the header, so only a block that starts before its end can hold it.
    constexpr std::uint32_t fieldBegin = kPackageChecksumCrcAt;
    constexpr std::uint32_t fieldEnd = fieldBegin + 4;
    if (blockOffset >= fieldEnd) return;
    // Let F be the field's first byte. A block starting at F + 2 zeroes its own bytes 0 and 1. A
    // block starting at 0 zeroes bytes F to F + 3 when it is long enough.
    for (std::uint32_t at = std::max(fieldBegin, blockOffset); at < fieldEnd; ++at) {
        // Field bytes past the block's end are skipped, so a block shorter than the field is never
        // written past its end.
        if (at - blockOffset < block.size()) block[at - blockOffset] = 0;
    }
}
