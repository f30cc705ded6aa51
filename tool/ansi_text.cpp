/*
 * Converts text between UTF-8 and Windows-1252 single bytes. Bytes below 0x80 and from 0xA0 to
 * 0xFF map to the code point of the same value. Bytes 0x80..0x9F go through kHighControls, which
 * both windows1252ByteOf (encoding) and windows1252ToUtf8 (decoding) read, so the two directions
 * agree. The UTF-8 reader rejects malformed input instead of replacing it, while decoding to UTF-8
 * never fails and substitutes U+FFFD for undefined bytes.
 */
#include "tool/ansi_text.h"

#include <array>
#include <cstdint>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page defines no character.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points that are not the same value as their byte are looked up in the 32-entry table, and
// entry i gives byte 0x80 + i. The nonzero check keeps undefined entries from matching, and code 0
// is already taken by the first branch.
bool windows1252ByteOf(char32_t code, unsigned char& byte) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        byte = static_cast<unsigned char>(code);
        return true;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == code) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

}  // namespace

// The code point's range picks 1 to 4 bytes. For example, U+00E9 is below 0x800, so it becomes
// 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// ansi is cleared first, so after a failure it holds the bytes converted before the bad sequence.
// The lead byte fixes the length and its own payload bits, and each continuation byte must be
// 10xxxxxx and adds six bits.
bool utf8ToWindows1252(std::string_view utf8, std::string& ansi) {
    ansi.clear();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here instead of reading past the end.
        if (utf8.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Over-long forms would let one text pass the checks in two spellings.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example, C0 80 decodes to 0, which is below the two-byte minimum 0x80, so it fails;
        // values above U+10FFFF fail as well.
        if (code < kMinimum[length] || code > 0x10FFFF) return false;
        unsigned char byte = 0;
        // A valid character with no Windows-1252 byte fails the whole text rather than being
        // dropped.
        if (!windows1252ByteOf(code, byte)) return false;
        ansi += static_cast<char>(byte);
        i += length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view ansi) {
    std::string out;
    for (char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            const char32_t code = kHighControls[byte - 0x80];
            appendUtf8(out, code != 0 ? code : 0xFFFD);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}
