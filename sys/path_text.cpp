#include "sys/path_text.h"

namespace {
// A to Z become a to z; every other byte stays, so no letter beyond ASCII changes.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}
}  // namespace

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
    return lowerAscii(path.substr(dot));
}

std::string withTrailingBackslash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '\\') return folder;
    return folder + "\\";
}

std::string withoutTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

bool isDeviceOrStreamName(const std::string& part) {
    if (part.find(':') != std::string::npos) return true;
    // The name before its first dot, without the blanks Windows drops before that dot (or at
    // the end, when there is none).
    std::size_t length = part.find('.');
    if (length == std::string::npos) length = part.size();
    while (length > 0 && part[length - 1] == ' ') --length;
    if (length != 3 && length != 4) return false;
    const std::string base = lowerAscii(part.substr(0, 3));
    if (length == 3) return base == "con" || base == "prn" || base == "aux" || base == "nul";
    if (base != "com" && base != "lpt") return false;
    const auto digit = static_cast<unsigned char>(part[3]);
    return (digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}
