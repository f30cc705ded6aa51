/*
 * Reads just enough of a PE file's DOS, COFF and optional headers to reach data directory 4 and
 * report its file offset and size. An unreadable program returns false with an error. A readable
 * one without the table returns true with present false.
 */
#include "tool/pe_certificate.h"

#include <cstring>

#include "package/package_format.h"

namespace {

constexpr std::size_t kDosLfanewAt = 0x3C;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSecurityDirectory = 4;  // IMAGE_DIRECTORY_ENTRY_SECURITY
constexpr std::size_t kDirectoryEntrySize = 8;

bool fits(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint64_t size) {
    return at <= bytes.size() && size <= bytes.size() - at;
}

std::uint32_t load32(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    return static_cast<std::uint32_t>(loadLittleEndian32(bytes, static_cast<std::size_t>(at)));
}

}  // namespace

bool findCertificateTable(std::span<const std::uint8_t> image, CertificateTable& table,
                          std::string& error) {
    table = {};
    if (!fits(image, 0, 0x40) || image[0] != 'M' || image[1] != 'Z') {
        error = "not a Windows program (no MZ header)";
        return false;
    }
    // e_lfanew sits at 0x3C, the fixed place in the 64-byte DOS header read above.
    const std::uint64_t peAt = load32(image, kDosLfanewAt);
    if (!fits(image, peAt, 4 + kCoffHeaderSize) ||
        std::memcmp(image.data() + peAt, "PE\0\0", 4) != 0) {
        error = "not a Windows program (no PE signature)";
        return false;
    }
    const std::uint64_t coffAt = peAt + 4;
    // SizeOfOptionalHeader sits at byte 16 of the COFF header.
    const std::uint16_t optionalSize =
        static_cast<std::uint16_t>(image[coffAt + 16] | (image[coffAt + 17] << 8));
    const std::uint64_t optionalAt = coffAt + kCoffHeaderSize;
    // At least 2 bytes are needed so that the magic can be read.
    if (optionalSize < 2 || !fits(image, optionalAt, optionalSize)) {
        error = "the PE optional header is missing or cut";
        return false;
    }
    const auto magic = static_cast<std::uint16_t>(image[optionalAt] | (image[optionalAt + 1] << 8));
    if (magic != 0x10B && magic != 0x20B) {
        error = "the PE optional header is neither PE32 nor PE32+";
        return false;
    }
    // NumberOfRvaAndSizes, then the directories: at 92 and 96 in PE32, 108 and 112 in PE32+.
    const std::uint64_t countAt = optionalAt + (magic == 0x20B ? 108 : 92);
    const std::uint64_t entryAt = countAt + 4 + kSecurityDirectory * kDirectoryEntrySize;
    // The entry must lie inside the optional header, and NumberOfRvaAndSizes must exceed 4. For
    // PE32, entryAt is optionalAt + 92 + 4 + 32 = optionalAt + 128, so optionalSize must be at
    // least 136. This bound is checked before the count is loaded, so that load stays inside the
    // header.
    if (entryAt + kDirectoryEntrySize > optionalAt + optionalSize ||
        load32(image, countAt) <= kSecurityDirectory) {
        return true;  // the header has no room for the entry: not signed
    }
    table.fileOffset = load32(image, entryAt);
    table.size = load32(image, entryAt + 4);
    // Presence is judged by the size alone.
    table.present = table.size != 0;
    return true;
}
