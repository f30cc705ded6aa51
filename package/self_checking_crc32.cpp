/*
 * Computes CRC-32 values with the codec's table after checking that table against a CRC of its own
 * bytes. crc32OfText refuses to compute when that check fails, and startupShortcutName turns the
 * value into a file name.
 */
#include "package/self_checking_crc32.h"

#include <array>

#include "sys/message_catalogue.h"

void updateCrc32(const void* data, std::uint32_t length, std::uint32_t& crc,
                 const Crc32Table& table) {
    crc = dcl::crc32Update(static_cast<const std::uint8_t*>(data), length, crc, table);
}

std::uint32_t crc32OfTable(const Crc32Table& table) {
    // Byte order fixed here rather than taken from memory, so the check means the same on
    // every build.
    std::array<std::uint8_t, 1024> bytes{};
    // Each entry becomes four bytes, lowest first: an entry 0x11223344 gives 44 33 22 11.
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[i * 4 + b] = static_cast<std::uint8_t>(table[i] >> (8 * b));
        }
    }
    std::uint32_t c = 0xFFFFFFFF;
    updateCrc32(bytes.data(), static_cast<std::uint32_t>(bytes.size()), c, table);
    // The register starts at all ones and is inverted at the end, as in the usual CRC-32.
    return ~c;
}

bool checkCrc32Table(const Crc32Table& table) {
    const std::uint32_t actual = crc32OfTable(table);
    if (actual == kCrc32TableCheck) return true;
    showMessage(crc32TableMessage(actual));
    return false;
}

bool crc32OfText(const std::string& text, std::uint32_t& crc, const Crc32Table& table) {
    if (!checkCrc32Table(table)) return false;
    std::uint32_t c = 0xFFFFFFFF;
    // Empty text skips the update, which needs length >= 1: c stays 0xFFFFFFFF, and ~c gives 0.
    if (!text.empty()) updateCrc32(text.data(), static_cast<std::uint32_t>(text.size()), c, table);
    crc = ~c;
    return true;
}

std::string startupShortcutName(std::uint32_t crc) {
    // The value in decimal: 891568578 gives "891568578_installer.lnk".
    return std::to_string(crc) + "_installer.lnk";
}
