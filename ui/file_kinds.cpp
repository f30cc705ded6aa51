/*
 * Turns a file's path and first bytes into loading decisions: the lowercased extension picks a
 * picture kind, the leading bytes must match that kind's signature, a size cap bounds pictures,
 * and a "{\rtf" prefix marks RTF.
 */
#include "ui/file_kinds.h"

#include <cstring>

namespace {
std::string lowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("\\/");
    // A dot before the last slash belongs to a folder, so "a.b\c" has no extension; a found
    // extension keeps its dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        // Only ASCII letters are lowered, whatever the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}
}  // namespace

PictureKind pictureKindOfPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".bmp") return PictureKind::Bitmap;
    if (extension == ".jpg" || extension == ".jpeg") return PictureKind::Jpeg;
    return PictureKind::Unknown;
}

bool pictureFileTooLarge(std::int64_t size) {
    return size > kPictureFileSizeLimit;
}

bool pictureContentMatches(PictureKind kind, const unsigned char* bytes, std::size_t size) {
    switch (kind) {
        case PictureKind::Bitmap:
            return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
        case PictureKind::Jpeg:
            return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
        case PictureKind::Unknown:
            break;
    }
    return false;
}

bool looksLikeRtf(const char* bytes, std::size_t size) {
    // The size check comes first so memcmp never reads past a shorter buffer.
    return size >= kRtfSignatureLength && std::memcmp(bytes, "{\\rtf", kRtfSignatureLength) == 0;
}
