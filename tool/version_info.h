// The RT_VERSION resource: a VS_VERSIONINFO block with the fixed file information (the four
// version numbers Explorer and GetFileVersionInfo read) and one string table, US English in
// UTF-16 ("040904B0"), whose values Explorer shows in the file's properties.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

using VersionNumbers = std::array<std::uint16_t, 4>;

struct VersionInfo {
    VersionNumbers fileVersion{};
    VersionNumbers productVersion{};
    // Key and value, UTF-8, in the order written ("ProductName", "Sample Starfield").
    std::vector<std::pair<std::string, std::string>> strings;
};

// The string table's language and code page, and the Translation value that names it.
inline constexpr char kVersionStringTable[] = "040904B0";

std::vector<std::uint8_t> encodeVersionInfo(const VersionInfo& info);

// Reads a VS_VERSIONINFO back: the fixed information and the first string table. False with
// error when a block's length, key or fixed-information signature is wrong.
bool decodeVersionInfo(std::span<const std::uint8_t> bytes, VersionInfo& info,
                       std::string& error);

// "1.2.3.4": four decimal numbers from 0 to 65535 separated by dots, nothing else.
bool parseVersionNumbers(std::string_view text, VersionNumbers& numbers);
std::string versionText(const VersionNumbers& numbers);

// UTF-16 code units of a UTF-8 text (what a string value costs in the resource).
std::u16string utf16Of(std::string_view utf8);
std::string utf8FromUtf16(std::u16string_view utf16);
