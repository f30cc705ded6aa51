#include "codec/crc32.h"

namespace dcl {
namespace {

constexpr Crc32Table makeTable() {
    Crc32Table table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

}  // namespace

// constexpr, so that the table is initialised data and no start-up code fills it.
constexpr Crc32Table kCrc32Table = makeTable();

std::uint32_t crc32Update(const std::uint8_t* data, std::size_t size, std::uint32_t crc,
                          const Crc32Table& table) {
    for (std::size_t i = 0; i < size; ++i) crc = table[(data[i] ^ crc) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace dcl
