#include "package/package_integrity.h"

#include <algorithm>

#include "package/crc_utils.h"

PackageIntegrityCheck::PackageIntegrityCheck(const PackageChecksum& expected)
    : expected_(expected), remaining_(expected.coveredLength) {}

void PackageIntegrityCheck::add(std::span<std::uint8_t> block) {
    const auto count = static_cast<std::uint32_t>(
        std::min<std::size_t>(block.size(), static_cast<std::size_t>(remaining_)));
    if (count == 0) return;
    const auto covered = block.first(count);
    maskPackageChecksumField(covered, offset_);
    updateCrc32(covered.data(), count, crc_);
    offset_ += count;
    remaining_ -= count;
}

bool PackageIntegrityCheck::passed() const {
    return expected_.coveredLength >= kInstallerHeaderSize && remaining_ == 0 &&
           ~crc_ == expected_.crc;
}
