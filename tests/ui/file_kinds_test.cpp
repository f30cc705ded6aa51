// What a file's name and first bytes say about how the picture and the licence are loaded.
#include "ui/file_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Only the last extension counts, compared without regard to case. A dot in a folder name does not
// count. A bare dot and an empty path give Unknown.
TEST(FileKinds, TheExtensionChoosesTheDecoder) {
    const struct {
        const char* path;
        PictureKind kind;
    } cases[] = {
        {"C:\\w\\preview.bmp", PictureKind::Bitmap},
        {"C:\\w\\PREVIEW.BMP", PictureKind::Bitmap},
        {"C:\\w\\p.jpg", PictureKind::Jpeg},
        {"C:\\w\\p.JPEG", PictureKind::Jpeg},
        {"C:\\w\\p.jpe", PictureKind::Unknown},
        {"C:\\w\\p.bmp.gif", PictureKind::Unknown},
        {"C:\\w.bmp\\preview", PictureKind::Unknown},
        {"C:\\w\\.", PictureKind::Unknown},
        {"", PictureKind::Unknown},
    };
    // Each failing case reports its path.
    for (const auto& c : cases) EXPECT_EQ(pictureKindOfPath(c.path), c.kind) << c.path;
}

// The length passed limits what is checked. A bitmap needs "BM" within it and a JPEG its first
// three bytes. Unknown matches nothing, and a null buffer of length 0 is refused.
TEST(FileKinds, TheContentMustBeWhatTheExtensionSays) {
    const unsigned char bmp[] = {'B', 'M', 0};
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
    EXPECT_TRUE(pictureContentMatches(PictureKind::Bitmap, bmp, 2));
    EXPECT_FALSE(pictureContentMatches(PictureKind::Bitmap, bmp, 1));
    EXPECT_FALSE(pictureContentMatches(PictureKind::Bitmap, jpeg, 4));
    EXPECT_TRUE(pictureContentMatches(PictureKind::Jpeg, jpeg, 3));
    EXPECT_FALSE(pictureContentMatches(PictureKind::Jpeg, jpeg, 2));
    EXPECT_FALSE(pictureContentMatches(PictureKind::Jpeg, bmp, 3));
    EXPECT_FALSE(pictureContentMatches(PictureKind::Unknown, bmp, 3));
    EXPECT_FALSE(pictureContentMatches(PictureKind::Bitmap, nullptr, 0));
}

TEST(FileKinds, RtfIsWhatBeginsWithTheRtfGroup) {
    const std::string rtf = "{\\rtf1\\ansi x}";
    EXPECT_TRUE(looksLikeRtf(rtf.data(), rtf.size()));
    // Five characters, "{\rtf", are enough. Four are not.
    EXPECT_TRUE(looksLikeRtf(rtf.data(), 5));
    EXPECT_FALSE(looksLikeRtf(rtf.data(), 4));
    const std::string spaced = " {\\rtf1}";
    // The group must be at offset 0 and in lower case.
    EXPECT_FALSE(looksLikeRtf(spaced.data(), spaced.size()));
    const std::string upper = "{\\RTF1}";
    EXPECT_FALSE(looksLikeRtf(upper.data(), upper.size()));
}

// The limit itself, 16777216, is allowed. Sizes past 32 bits count as too large.
TEST(FileKinds, APictureFileAbove16MiBIsTooLarge) {
    EXPECT_FALSE(pictureFileTooLarge(0));
    EXPECT_FALSE(pictureFileTooLarge(16777215));
    EXPECT_FALSE(pictureFileTooLarge(16777216));  // 16 MiB
    EXPECT_TRUE(pictureFileTooLarge(16777217));   // one byte more
    EXPECT_TRUE(pictureFileTooLarge(0x80000000LL));
    EXPECT_TRUE(pictureFileTooLarge(INT64_MAX));
}

}  // namespace
