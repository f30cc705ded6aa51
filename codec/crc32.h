// The reflected CRC-32 (polynomial 0xEDB88320, as in IEEE 802.3 and zlib), one step at a time:
// the one implementation behind impborl's "_crc32" and the installer's start-up shortcut name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dcl {

using Crc32Table = std::array<std::uint32_t, 256>;

// The standard table, computed by the compiler: constant data in the program, never built at
// run time.
extern const Crc32Table kCrc32Table;

// crc := table[(b ^ crc) & 0xFF] ^ (crc >> 8) for each byte, without the initial and final
// inversion: callers start from 0xFFFFFFFF and invert the result for the usual CRC-32. Another
// table is for callers that check the one they were given.
std::uint32_t crc32Update(const std::uint8_t* data, std::size_t size, std::uint32_t crc,
                          const Crc32Table& table = kCrc32Table);

}  // namespace dcl
