// The package checksum's CRC: CRC-32C (Castagnoli; reflected polynomial 0x82F63B78), chosen over
// the CRC-32 of zlib because processors since 2008 compute it with one instruction for eight
// bytes, so checking a whole package costs next to nothing; older processors get a byte a step
// through a table. Both ways give the same value.
#pragma once

#include <cstddef>
#include <cstdint>

// One step over size bytes, without the initial and final inversion: callers start from
// 0xFFFFFFFF and invert the result ("123456789" gives 0xE3069283).
std::uint32_t crc32cUpdate(const std::uint8_t* data, std::size_t size, std::uint32_t crc);

// The two ways on their own, for the tests. crc32cHardware may only be called when
// crc32cHardwareAvailable() says so.
bool crc32cHardwareAvailable();
std::uint32_t crc32cHardware(const std::uint8_t* data, std::size_t size, std::uint32_t crc);
std::uint32_t crc32cSoftware(const std::uint8_t* data, std::size_t size, std::uint32_t crc);
