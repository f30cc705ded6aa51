// Icon files (.ico) and the two resources Windows keeps an icon in: each image as an RT_ICON,
// and an RT_GROUP_ICON directory that lists them by resource id. The group's 14-byte entries
// are the file's 16-byte ones with the image's file offset replaced by its id.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct IconImage {
    std::uint8_t width = 0;  // 0 means 256
    std::uint8_t height = 0;
    std::uint8_t colorCount = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::vector<std::uint8_t> bytes;  // a BITMAPINFOHEADER and its bits, or a PNG file
};

// The images of an .ico file. False with error for a file that is no icon, lists no image,
// or whose directory or images run past its end or are neither bitmap nor PNG; error says what
// ("image 2 runs past the end of the file") without naming the file.
bool readIconFile(std::span<const std::uint8_t> file, std::vector<IconImage>& images,
                  std::string& error);

// The RT_GROUP_ICON data for images stored as RT_ICON ids firstId, firstId + 1, ...
std::vector<std::uint8_t> encodeIconGroup(const std::vector<IconImage>& images,
                                          std::uint16_t firstId);

struct IconGroupEntry {
    IconImage image;  // bytes left empty; size gives the image's size
    std::uint32_t size = 0;
    std::uint16_t id = 0;
};

// An RT_GROUP_ICON read back, for inspect and verify.
bool readIconGroup(std::span<const std::uint8_t> group, std::vector<IconGroupEntry>& entries,
                   std::string& error);
