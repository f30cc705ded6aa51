/*
 * Reads the installed player's major and revision from its version text. splitCommaText cuts the
 * text into items at commas and at characters 1 to 32, and keeps a double-quoted run together.
 * parseFlashVersionString converts items 1 and 3. Example: "WIN 10,0,12,36" splits into WIN, 10,
 * 0, 12, 36, which gives major 10 and revision 12.
 */
#include "flash/flash_version.h"

#include <charconv>

namespace {

bool isSeparatorSpace(unsigned char c) {
    // 0 is excluded because at() returns 0 past the end, so every skip loop stops there.
    return c >= 1 && c <= ' ';
}

// The whole item is an optional sign and decimal digits that fit into 32 bits.
bool decimalInteger(const std::string& item, int& value) {
    const char* first = item.data();
    const char* last = item.data() + item.size();
    if (first != last && *first == '+') ++first;  // from_chars takes '-' only
    if (first == last) return false;
    int parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed, 10);
    // Trailing characters such as "12a", or a value beyond int, fail instead of being cut short.
    if (error != std::errc() || end != last) return false;
    value = parsed;
    return true;
}

}  // namespace

std::vector<std::string> splitCommaText(const std::string& whole) {
    // Anything after an embedded NUL is dropped before splitting.
    const std::string text = whole.substr(0, whole.find('\0'));
    const std::size_t n = text.size();
    std::vector<std::string> items;
    std::size_t p = 0;
    auto at = [&](std::size_t i) { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    while (isSeparatorSpace(at(p))) ++p;
    while (p < n) {
        std::string item;
        if (text[p] == '"') {
            ++p;
            // An unclosed quote runs to the end of the text and keeps what it has collected.
            while (p < n) {
                if (text[p] == '"') {
                    if (at(p + 1) != '"') {
                        ++p;
                        break;
                    }
                    ++p;  // a doubled quote stands for one
                }
                item += text[p++];
            }
        } else {
            const std::size_t start = p;
            while (at(p) > ' ' && text[p] != ',') ++p;
            item = text.substr(start, p - start);
        }
        items.push_back(item);
        while (isSeparatorSpace(at(p))) ++p;
        if (at(p) == ',') {
            // A comma followed by another comma gives an empty item, because the next pass stops
            // at once on that comma.
            if (p + 1 == n) items.emplace_back();  // a comma that ends the text
            do {
                ++p;
            } while (isSeparatorSpace(at(p)));
        }
    }
    return items;
}

bool parseFlashVersionString(const std::string& text, int& major, int& revision) {
    const std::vector<std::string> items = splitCommaText(text);
    if (items.size() < 4) return false;
    // Item 0 is the platform word, so "10,0,12,36" with no prefix gives major 0 and revision 36.
    if (!decimalInteger(items[1], major)) return false;
    return decimalInteger(items[3], revision);
}
