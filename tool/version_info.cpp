/*
 * Builds and reads the binary version resource as nested blocks, each a 6-byte header of three
 * little-endian 16-bit fields, then a NUL-terminated UTF-16 key and a value, with children
 * following at 4-byte boundaries. encodeVersionInfo assembles the tree bottom-up with block,
 * fixedInfo and putText, so a parent's length is known only after its children are built.
 * decodeVersionInfo walks the same layout with readBlock and childrenAt, checking every block
 * against its parent's end. The text helpers convert between the UTF-8 held in VersionInfo and the
 * UTF-16 the resource stores, turning malformed input into U+FFFD.
 */
#include "tool/version_info.h"

#include "tool/ansi_text.h"
#include "tool/little_endian.h"

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructVersion = 0x00010000;
// Thirteen 32-bit fields, exactly as fixedInfo writes them: 13 × 4 = 52 bytes.
constexpr std::size_t kFixedSize = 52;  // VS_FIXEDFILEINFO
// Values of wType: binary for the root and the Translation value, text for the string blocks and
// the empty containers.
constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;
// The flags the resource compiler writes for a plain release program: VS_FFI_FILEFLAGSMASK,
// VOS__WINDOWS32, VFT_APP.
constexpr std::uint32_t kFileFlagsMask = 0x3F;
constexpr std::uint32_t kFileOs = 0x4;
constexpr std::uint32_t kFileType = 0x1;

// Pads with zero bytes up to the next multiple of 4, so a size of 10 grows to 12 and a size of 12
// gains nothing.
void align4(std::vector<std::uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// Writes the low byte first, so put16(0x0409) appends 09 then 04.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// Each unit is written little-endian, followed by a zero unit, so an empty text still costs 2
// bytes.
void putText(std::vector<std::uint8_t>& out, std::u16string_view text) {
    for (char16_t unit : text) put16(out, unit);
    put16(out, 0);
}

// One block: wLength, wValueLength, wType, the key, padding, the value, padding, children.
// wLength counts everything up to the end of the last child, not the padding after it.
std::vector<std::uint8_t> block(std::u16string_view key, std::uint16_t type,
                                std::span<const std::uint8_t> value, std::uint16_t valueLength,
                                const std::vector<std::vector<std::uint8_t>>& children) {
    // The 6 header bytes start as zeros and are filled by store16 only once the final size is
    // known.
    std::vector<std::uint8_t> out(6, 0);
    putText(out, key);
    align4(out);
    // No padding follows the value unless a child comes next, so a leaf block's length ends
    // exactly at its value.
    out.insert(out.end(), value.begin(), value.end());
    for (const auto& child : children) {
        align4(out);
        out.insert(out.end(), child.begin(), child.end());
    }
    // The length covers the header, key, padding, value and every child with the padding before
    // it.
    store16(out, 0, static_cast<std::uint16_t>(out.size()));
    // The value length is supplied by the caller, because it is counted in UTF-16 units for text
    // values and in bytes for binary ones.
    store16(out, 2, valueLength);
    store16(out, 4, type);
    return out;
}

std::vector<std::uint8_t> fixedInfo(const VersionInfo& info) {
    std::vector<std::uint8_t> out;
    put32(out, kFixedSignature);
    put32(out, kFixedStructVersion);
    for (const VersionNumbers* numbers : {&info.fileVersion, &info.productVersion}) {
        put32(out, (std::uint32_t{(*numbers)[0]} << 16) | (*numbers)[1]);
        put32(out, (std::uint32_t{(*numbers)[2]} << 16) | (*numbers)[3]);
    }
    put32(out, kFileFlagsMask);
    put32(out, 0);  // flags: a release build
    put32(out, kFileOs);
    put32(out, kFileType);
    put32(out, 0);  // subtype
    put32(out, 0);  // date, most significant
    put32(out, 0);  // date, least significant
    return out;
}

// Widens each char to one char16_t without any decoding, so keys are treated as single-byte text.
std::u16string ascii16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// The header fields and positions of one block as readBlock found them; every offset is into the
// whole byte span, not relative to the parent.
struct Block {
    std::size_t at = 0;
    std::size_t end = 0;  // at + wLength
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::u16string key;
    // The first 4-byte boundary after the key's terminating NUL.
    std::size_t valueAt = 0;
};

bool readBlock(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t limit,
               Block& b) {
    // The whole header must lie inside the limit before it is read; the limit is the parent's end,
    // so a child cannot claim bytes past its parent.
    if (at + 6 > limit) return false;
    b.at = at;
    const std::size_t length = load16(bytes, at);
    b.end = at + length;
    b.valueLength = load16(bytes, at + 2);
    b.type = load16(bytes, at + 4);
    // Fails when the length is shorter than the 6 header bytes or the block would end past the
    // limit.
    if (length < 6 || b.end > limit) return false;
    b.key.clear();
    std::size_t p = at + 6;
    // Reads the key two bytes at a time; a key with no NUL inside the block makes the read fail.
    for (;; p += 2) {
        if (p + 2 > b.end) return false;
        const char16_t unit = load16(bytes, p);
        if (unit == 0) break;
        b.key += unit;
    }
    // Rounds the offset just past the NUL up to a multiple of 4: with the NUL at 36, 38 becomes
    // 40.
    b.valueAt = (p + 2 + 3) & ~std::size_t{3};
    return true;
}

// The children of a block begin after its value, each at a 4-byte boundary.
std::size_t childrenAt(const Block& b, std::size_t valueBytes) {
    // For example, a valueAt of 40 with 52 fixed bytes gives 92, which is already aligned.
    return (b.valueAt + valueBytes + 3) & ~std::size_t{3};
}

}  // namespace

// Builds the leaves first: every string block, then the table named kVersionStringTable that holds
// them, then StringFileInfo, the Translation var and VarFileInfo. The root, whose value is the
// fixed information, comes last.
std::vector<std::uint8_t> encodeVersionInfo(const VersionInfo& info) {
    std::vector<std::vector<std::uint8_t>> strings;
    for (const auto& [key, value] : info.strings) {
        // Values go through utf16Of, so a malformed UTF-8 byte becomes U+FFFD rather than an
        // error.
        const std::u16string text = utf16Of(value);
        std::vector<std::uint8_t> bytes;
        putText(bytes, text);
        // A string's value length counts UTF-16 units with the terminating NUL.
        strings.push_back(block(ascii16(key), kText, bytes,
                                static_cast<std::uint16_t>(text.size() + 1), {}));
    }
    const auto table = block(ascii16(kVersionStringTable), kText, {}, 0, strings);
    const auto stringInfo = block(u"StringFileInfo", kText, {}, 0, {table});
    std::vector<std::uint8_t> translation;
    // The Translation value is two 16-bit words, language then code page, so its value length is 4
    // bytes.
    put16(translation, 0x0409);  // US English
    put16(translation, 1200);    // UTF-16
    const auto var = block(u"Translation", kBinary, translation, 4, {});
    const auto varInfo = block(u"VarFileInfo", kText, {}, 0, {var});
    const auto fixed = fixedInfo(info);
    return block(u"VS_VERSION_INFO", kBinary, fixed, kFixedSize, {stringInfo, varInfo});
}

bool decodeVersionInfo(std::span<const std::uint8_t> bytes, VersionInfo& info,
                       std::string& error) {
    // Resets info first, so after a failure it holds only what was read before the error.
    info = VersionInfo{};
    Block root;
    if (!readBlock(bytes, 0, bytes.size(), root) || root.key != u"VS_VERSION_INFO") {
        error = "the version information does not begin with a VS_VERSION_INFO block";
        return false;
    }
    // The root's value must be exactly the fixed information, must fit inside the root, and must
    // start with the signature.
    if (root.valueLength != kFixedSize || root.valueAt + kFixedSize > root.end ||
        load32(bytes, root.valueAt) != kFixedSignature) {
        error = "the version information has no fixed file information (signature 0xFEEF04BD)";
        return false;
    }
    const auto versionAt = [&](std::size_t at) {
        const std::uint32_t high = load32(bytes, at), low = load32(bytes, at + 4);
        return VersionNumbers{static_cast<std::uint16_t>(high >> 16),
                              static_cast<std::uint16_t>(high),
                              static_cast<std::uint16_t>(low >> 16),
                              static_cast<std::uint16_t>(low)};
    };
    // The file version begins 8 bytes in, after the signature and the structure version, and the
    // product version begins 8 bytes after that; each is split back into the two halves fixedInfo
    // wrote.
    info.fileVersion = versionAt(root.valueAt + 8);
    info.productVersion = versionAt(root.valueAt + 16);
    bool sawStrings = false;
    // Walks the root's children in whatever order they appear. Any child whose key is not
    // StringFileInfo, such as VarFileInfo, is stepped over by its length, and a tail too short for
    // a header ends the walk.
    for (std::size_t at = childrenAt(root, kFixedSize); at + 6 <= root.end;) {
        Block child;
        if (!readBlock(bytes, at, root.end, child)) {
            error = "a block of the version information runs past its parent";
            return false;
        }
        // Only the first StringFileInfo is read, and within it only the first table; any later
        // ones are skipped.
        if (child.key == u"StringFileInfo" && !sawStrings) {
            sawStrings = true;
            Block table;
            // StringFileInfo has an empty value, so its table begins at the first aligned offset
            // after the key.
            if (!readBlock(bytes, childrenAt(child, 0), child.end, table)) {
                error = "the version information's StringFileInfo holds no string table";
                return false;
            }
            for (std::size_t s = childrenAt(table, 0); s + 6 <= table.end;) {
                Block string;
                if (!readBlock(bytes, s, table.end, string)) {
                    error = "a string of the version information runs past its table";
                    return false;
                }
                // Here valueLength counts UTF-16 units, as encodeVersionInfo writes it, so it is
                // doubled for the byte check.
                const std::size_t units = string.valueLength;
                if (string.valueAt + units * 2 > string.end) {
                    error = "the version string \"" + utf8FromUtf16(string.key) +
                            "\" is longer than its block";
                    return false;
                }
                std::u16string value;
                // Stops at the first NUL, which drops the terminator the length includes; a length
                // of 0 gives an empty value.
                for (std::size_t u = 0; u < units; ++u) {
                    const char16_t unit = load16(bytes, string.valueAt + 2 * u);
                    if (unit == 0) break;
                    value += unit;
                }
                info.strings.emplace_back(utf8FromUtf16(string.key), utf8FromUtf16(value));
                // The next sibling starts at the first 4-byte boundary at or after this block's
                // end, for strings here and for the root's children below.
                s = (string.end + 3) & ~std::size_t{3};
            }
        }
        at = (child.end + 3) & ~std::size_t{3};
    }
    // Fixed information alone is not enough to succeed, while VarFileInfo is never required.
    if (!sawStrings) {
        error = "the version information has no StringFileInfo";
        return false;
    }
    return true;
}

// Each part is capped at 6 digits so that value cannot overflow. Values from 65536 to 999999 fail
// the range check, and a seventh digit fails the dot or end check. "1.2.3" fails for lack of a
// fourth part, and "1.2.3.4." fails the final check.
bool parseVersionNumbers(std::string_view text, VersionNumbers& numbers) {
    std::size_t at = 0;
    for (std::size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return false;
            ++at;
        }
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 6) {
            value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 0xFFFF) return false;
        numbers[part] = static_cast<std::uint16_t>(value);
    }
    return at == text.size();
}

std::string versionText(const VersionNumbers& numbers) {
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
           std::to_string(numbers[2]) + "." + std::to_string(numbers[3]);
}

std::u16string utf16Of(std::string_view utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The sequence length comes from the lead byte: below 0x80 one byte, from 0xF0 four, from
        // 0xE0 three, and two otherwise. Stray continuation bytes also get length two, and the
        // validity test then rejects them.
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        // Keeps only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and
        // 0x07 for four.
        char32_t code = length == 1 ? byte : byte & (0x3F >> (length - 1));
        // Lead bytes from 0x80 to 0xC1 and from 0xF5 up are invalid, and so is a sequence cut
        // short by the end of the text.
        bool valid = (byte < 0x80 || byte >= 0xC2) && byte < 0xF5 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // A bad sequence yields a single U+FFFD and advances one byte, so the bytes after it are
        // decoded afresh.
        if (!valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Code points beyond 0xFFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D then 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A high surrogate followed by a low one is combined into one code point; a lone surrogate
        // of either kind becomes U+FFFD.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}
