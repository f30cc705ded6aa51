// Bounds-checked little-endian access for the PE and resource readers and writers: a caller
// checks fits() before it loads or stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// at is compared first, so bytes.size() - at cannot underflow, and at + size is never computed, so
// it cannot overflow. With 10 bytes, at 8 and size 4: 4 > 2 gives false.
inline bool fits(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint64_t size) {
    return at <= bytes.size() && size <= bytes.size() - at;
}

// The loads and stores do no bounds checks of their own; the caller must have checked fits for the
// whole width.
inline std::uint16_t load16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t load32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

inline void store16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the lowest byte first, at at, as little-endian order requires.
inline void store32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
