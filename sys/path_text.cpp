#include "sys/path_text.h"

#include <cstring>

std::string folderPartOf(const std::string& path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string parentFolderOf(const std::string& folder) {
    return folderPartOf(withoutTrailingBackslash(folder));
}

std::string lowerCaseExtension(const std::string& path) {
    const auto nameStart = path.find_last_of("\\:");
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return {};
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string withoutTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

bool isDeviceOrStreamName(const std::string& part) {
    const char* const name = part.data();
    const std::size_t size = part.size();
    if (std::memchr(name, ':', size) != nullptr) return true;
    // The name before its first dot, without the blanks Windows drops before that dot (or at
    // the end, when there is none).
    std::size_t length = 0;
    while (length < size && name[length] != '.') ++length;
    while (length > 0 && name[length - 1] == ' ') --length;
    if (length != 3 && length != 4) return false;
    // The first three letters as one number, without case: | 0x20 makes A to Z a to z and no
    // other byte a lowercase letter.
    const auto letter = [name](int i) { return (static_cast<unsigned char>(name[i]) | 0x20u); };
    const auto word = [](const char* w) {
        return static_cast<unsigned>(w[0]) | static_cast<unsigned>(w[1]) << 8 |
               static_cast<unsigned>(w[2]) << 16;
    };
    const unsigned key = letter(0) | letter(1) << 8 | letter(2) << 16;
    if (key == word("con") || key == word("prn") || key == word("aux") || key == word("nul")) {
        return length == 3;  // no digit after these
    }
    if ((key != word("com") && key != word("lpt")) || length != 4) return false;
    const auto digit = static_cast<unsigned char>(name[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}
