#include "package/package_integrity.h"

#include <algorithm>
#include <cstring>

#include "package/crc32c.h"

PackageIntegrityScan::PackageIntegrityScan(std::uint32_t headerPosition, std::uint32_t firstOffset)
    : headerPosition_(headerPosition), offset_(firstOffset) {}

void PackageIntegrityScan::add(std::span<std::uint8_t> block) {
    // Offsets are 32 bits, as in the package format: bytes past 4 GiB are never covered.
    const std::uint32_t start = offset_;
    const auto size = static_cast<std::uint32_t>(block.size());
    if (block.size() > 0xFFFFFFFFu - start) {
        offset_ = 0xFFFFFFFFu;
        return;
    }
    offset_ = start + size;
    // The program before the package is not covered.
    if (offset_ <= headerPosition_) return;
    const std::uint32_t skipped = headerPosition_ > start ? headerPosition_ - start : 0;
    const std::uint32_t at = start + skipped - headerPosition_;  // in the package
    const auto bytes = block.subspan(skipped);

    // The header first: the record in it says how far the check goes, and a header that comes
    // only in part (a scan that began inside it) cannot be checked.
    constexpr std::uint32_t headerSize = kInstallerHeaderSize;
    if (headerFill_ < headerSize && at == headerFill_) {
        const std::uint32_t count = std::min<std::uint32_t>(size - skipped, headerSize - at);
        std::memcpy(header_.data() + at, bytes.data(), count);
        headerFill_ += count;
        if (headerFill_ == headerSize) {
            const auto record = decodePackageChecksum(HeaderBytes(header_));
            hasRecord_ = record.has_value();
            if (hasRecord_) record_ = *record;
        }
    }

    // Until the header is whole only header bytes can come; after it, the covered ones.
    const std::uint32_t end = headerFill_ < headerSize ? headerSize
                              : hasRecord_             ? record_.coveredLength
                                                       : 0;
    if (at != crcCounted_ || end <= at) return;
    const std::uint32_t count = std::min<std::uint32_t>(size - skipped, end - at);
    const auto covered = bytes.first(count);
    maskPackageChecksumField(covered, at);
    crc_ = crc32cUpdate(covered.data(), count, crc_);
    crcCounted_ += count;
}

PackageCheckOutcome PackageIntegrityScan::outcome() const {
    if (headerFill_ < kInstallerHeaderSize) return PackageCheckOutcome::NotChecked;
    if (!hasRecord_) return PackageCheckOutcome::NoRecord;
    // A CRC over fewer bytes than the header would leave the record itself unchecked.
    const bool passed = record_.coveredLength >= kInstallerHeaderSize &&
                        crcCounted_ == record_.coveredLength && ~crc_ == record_.crc;
    return passed ? PackageCheckOutcome::Passed : PackageCheckOutcome::Failed;
}
