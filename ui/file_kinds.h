// What a file's name and first bytes say about how to load it: plain decisions, tested
// natively.
#pragma once

#include <cstddef>
#include <string>

enum class PictureKind { Unknown, Bitmap, Jpeg };

// ".bmp" is a bitmap, ".jpg" and ".jpeg" are JPEG, in any letter case; anything else is not a
// picture this program decodes.
PictureKind pictureKindOfPath(const std::string& path);

// Whether the bytes begin as a file of that kind must ("BM"; FF D8 FF). The decoder would take
// either kind under either name; the extension decides, as it does for the user.
bool pictureContentMatches(PictureKind kind, const unsigned char* bytes, std::size_t size);

// Whether the bytes begin with "{\rtf", which is what makes RichEdit read them as RTF. The
// first kRtfSignatureLength bytes of a file are enough to tell.
inline constexpr std::size_t kRtfSignatureLength = 5;
bool looksLikeRtf(const char* bytes, std::size_t size);
