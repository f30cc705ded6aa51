// The CRC-32 of a text over a table that checks itself before every use, and the start-up
// shortcut name made from it. The table and the step are the codec's (codec/crc32.h); the check
// is the installer's own, so that a damaged table shows a message instead of a wrong name.
#pragma once

#include <cstdint>
#include <string>

#include "codec/crc32.h"

using dcl::Crc32Table;
using dcl::kCrc32Table;

// The CRC-32 of the table's own 1024 bytes (entries as little-endian bytes, in order).
constexpr std::uint32_t kCrc32TableCheck = 0x6FCF9E13;

// crc := table[(b xor crc) and 0xFF] xor (crc shr 8) for every byte. Callers pass length >= 1.
void updateCrc32(const void* data, std::uint32_t length, std::uint32_t& crc,
                 const Crc32Table& table = kCrc32Table);

// The CRC-32 of a table's 1024 bytes.
std::uint32_t crc32OfTable(const Crc32Table& table);

// True when the table is intact; otherwise shows the plain message box and returns false.
bool checkCrc32Table(const Crc32Table& table = kCrc32Table);

// The usual CRC-32 of the text ("abc" gives 891568578, "" gives 0). Leaves crc unchanged and
// returns false when the table's self-check fails.
bool crc32OfText(const std::string& text, std::uint32_t& crc,
                 const Crc32Table& table = kCrc32Table);

// The file name of the shortcut that would start this installer at log-on.
std::string startupShortcutName(std::uint32_t crc);
