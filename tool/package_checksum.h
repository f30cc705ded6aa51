// The package checksum on the tool's side: written into slot 0 as the last step of a build, and
// recomputed by inspect and verify. The record's layout is in package/package_format.h.
#pragma once

#include <cstdint>
#include <span>

// The CRC-32C of the package bytes (from the header on) with the record's crc field as zero.
std::uint32_t packageCrc(std::span<const std::uint8_t> package);

// Writes the record for the whole span: it covers every byte from the header to the end. The
// span must hold at least the header and at most 4 GiB - 1 bytes.
void stampPackageChecksum(std::span<std::uint8_t> package);
