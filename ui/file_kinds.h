// What a file's name and first bytes say about how to load it: plain decisions, tested
// natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class PictureKind { Unknown, Bitmap, Jpeg };

// ".bmp" is a bitmap, ".jpg" and ".jpeg" are JPEG, in any letter case; anything else is not a
// picture this program decodes.
PictureKind pictureKindOfPath(const std::string& path);

// The largest picture file the preview decodes; a larger one shows no preview. The preview
// box is 482 by 272 pixels, and even a whole 2560 x 1600 screen as a 32-bit bitmap
// (16,384,054 bytes) fits below 16 MiB; a JPEG of that screen is a tenth of it. The file is
// held in memory once and decoded into a bitmap about as large again, for the whole run, and a
// 32-bit process finds its 2 GiB cut up by the system's libraries: a bounded preview leaves
// the memory to the install, whose own allocations end the process when they fail.
inline constexpr std::int64_t kPictureFileSizeLimit = 16 * 1024 * 1024;
bool pictureFileTooLarge(std::int64_t size);

// Whether the bytes begin as a file of that kind must ("BM"; FF D8 FF). The decoder would take
// either kind under either name; the extension decides, as it does for the user.
bool pictureContentMatches(PictureKind kind, const unsigned char* bytes, std::size_t size);

// Whether the bytes begin with "{\rtf", which is what makes RichEdit read them as RTF. The
// first kRtfSignatureLength bytes of a file are enough to tell.
inline constexpr std::size_t kRtfSignatureLength = 5;
bool looksLikeRtf(const char* bytes, std::size_t size);
