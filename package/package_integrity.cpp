#include "package/package_integrity.h"

#include <algorithm>

#include "package/crc_utils.h"

namespace {

// Slicing by eight: eight bytes a step through eight tables, several times the speed of one
// byte a step, which matters as every byte of the package passes here before anything is
// installed. The tables derive from the constant one at first use, so they cost the program file
// nothing; table k maps a byte to its CRC followed by k zero bytes.
std::uint32_t slicedTables[8][256];
bool slicedTablesReady = false;

void prepareSlicedTables() {
    for (unsigned i = 0; i < 256; ++i) {
        std::uint32_t c = kCrc32Table[i];
        for (auto& table : slicedTables) {
            table[i] = c;
            c = kCrc32Table[c & 0xFF] ^ (c >> 8);
        }
    }
    slicedTablesReady = true;
}

std::uint32_t loadLittleEndian32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t updateCrc32Sliced(const std::uint8_t* p, std::size_t size, std::uint32_t crc) {
    if (!slicedTablesReady) prepareSlicedTables();
    const auto& t = slicedTables;
    for (; size >= 8; size -= 8, p += 8) {
        const std::uint32_t low = loadLittleEndian32(p) ^ crc;
        const std::uint32_t high = loadLittleEndian32(p + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
              t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
              t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; size > 0; --size) crc = t[0][(*p++ ^ crc) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace

PackageIntegrityCheck::PackageIntegrityCheck(const PackageChecksum& expected)
    : expected_(expected), remaining_(expected.coveredLength) {}

void PackageIntegrityCheck::add(std::span<std::uint8_t> block) {
    const auto count = static_cast<std::uint32_t>(
        std::min<std::size_t>(block.size(), static_cast<std::size_t>(remaining_)));
    if (count == 0) return;
    const auto covered = block.first(count);
    maskPackageChecksumField(covered, offset_);
    crc_ = updateCrc32Sliced(covered.data(), count, crc_);
    offset_ += count;
    remaining_ -= count;
}

bool PackageIntegrityCheck::passed() const {
    return expected_.coveredLength >= kInstallerHeaderSize && remaining_ == 0 &&
           ~crc_ == expected_.crc;
}
