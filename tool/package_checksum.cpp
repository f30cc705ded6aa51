/*
 * Computes and writes the package checksum record. packageCrc hashes the package bytes with the
 * record's crc field read as zeros. stampPackageChecksum encodes the record twice, so that the
 * hash already sees the final coveredLength.
 */
#include "tool/package_checksum.h"

#include <algorithm>
#include <array>

#include "package/crc32c.h"
#include "package/package_format.h"

std::uint32_t packageCrc(std::span<const std::uint8_t> package) {
    std::uint32_t crc = 0xFFFFFFFF;
    // A package that ends before the field is hashed whole.
    if (package.size() <= kPackageChecksumCrcAt) {
        return ~crc32cUpdate(package.data(), package.size(), crc);
    }
    crc = crc32cUpdate(package.data(), kPackageChecksumCrcAt, crc);
    // The field counts as zero; a package cut inside it counts only the bytes it has.
    const std::size_t fieldBytes = std::min<std::size_t>(4, package.size() - kPackageChecksumCrcAt);
    const std::array<std::uint8_t, 4> zeros{};
    crc = crc32cUpdate(zeros.data(), fieldBytes, crc);
    const std::size_t restAt = kPackageChecksumCrcAt + fieldBytes;
    crc = crc32cUpdate(package.data() + restAt, package.size() - restAt, crc);
    return ~crc;
}

void stampPackageChecksum(std::span<std::uint8_t> package) {
    const auto header = package.first<kInstallerHeaderSize>();
    PackageChecksum checksum;
    checksum.coveredLength = static_cast<std::uint32_t>(package.size());
    // The first encode puts coveredLength into the bytes before they are hashed. The crc written
    // then does not matter, because packageCrc reads that field as zeros.
    encodePackageChecksum(checksum, header);
    checksum.crc = packageCrc(package);
    encodePackageChecksum(checksum, header);
}
