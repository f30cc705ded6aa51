/*
 * Reads the image directory of an icon file, and writes and reads the group directory that lists
 * the same images by resource id. Both layouts share a 6-byte header (reserved zero, type 1, image
 * count), which readHeader checks; only the entry size differs, 16 bytes in a file and 14 in a
 * group. imageOf reads the first eight bytes, which both entry layouts share. readIconFile copies
 * each image out of the file, and encodeIconGroup writes each image's byte count, with an id of
 * firstId + i where a file entry would hold the offset.
 */
#include "tool/icon_file.h"

#include <algorithm>

#include "tool/little_endian.h"

namespace {

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
constexpr std::size_t kGroupEntrySize = 14;
constexpr std::uint16_t kIconType = 1;  // 2 is a cursor
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

bool isPng(std::span<const std::uint8_t> image) {
    return image.size() >= sizeof kPngSignature &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), image.begin());
}

// Windows reads a bitmap image from its BITMAPINFOHEADER (or a larger header that begins with
// one): at least the header itself must be there.
bool isBitmap(std::span<const std::uint8_t> image) {
    // The header's size field at offset 0 must be at least 40 and must not reach past the end of
    // the image.
    return image.size() >= kBitmapInfoHeaderSize && load32(image, 0) >= kBitmapInfoHeaderSize &&
           load32(image, 0) <= image.size();
}

bool readHeader(std::span<const std::uint8_t> bytes, std::size_t entrySize, std::size_t& count,
                std::string& error) {
    // The length test comes first, so a file shorter than 6 bytes fails before any load16 reads
    // past its end.
    if (bytes.size() < kDirectoryHeaderSize || load16(bytes, 0) != 0 ||
        load16(bytes, 2) != kIconType) {
        error = "is not an icon file (it does not begin with an icon directory)";
        return false;
    }
    count = load16(bytes, 4);
    if (count == 0) {
        error = "holds no images";
        return false;
    }
    // The whole directory must fit before any entry is read; with count 3 and 16-byte entries,
    // bytes 6 through 53 must exist.
    if (!fits(bytes, kDirectoryHeaderSize, count * entrySize)) {
        error = "lists " + std::to_string(count) + " images, but its directory runs past the end";
        return false;
    }
    return true;
}

IconImage imageOf(std::span<const std::uint8_t> bytes, std::size_t at) {
    IconImage image;
    image.width = bytes[at];
    image.height = bytes[at + 1];
    image.colorCount = bytes[at + 2];
    image.planes = load16(bytes, at + 4);
    image.bitCount = load16(bytes, at + 6);
    return image;
}

}  // namespace

bool readIconFile(std::span<const std::uint8_t> file, std::vector<IconImage>& images,
                  std::string& error) {
    images.clear();
    std::size_t count = 0;
    if (!readHeader(file, kFileEntrySize, count, error)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        // Entry i starts at 6 + 16·i; bytes 8..11 hold the image's size and 12..15 its offset from
        // the start of the file.
        const std::size_t at = kDirectoryHeaderSize + i * kFileEntrySize;
        const std::string label = "image " + std::to_string(i + 1);
        const std::uint32_t size = load32(file, at + 8);
        const std::uint32_t offset = load32(file, at + 12);
        if (size == 0) {
            error = label + " is empty";
            return false;
        }
        // fits is checked before subspan, so the span taken below stays within the file.
        if (!fits(file, offset, size)) {
            error = label + " runs past the end of the file";
            return false;
        }
        IconImage image = imageOf(file, at);
        const auto bytes = file.subspan(offset, size);
        // Only the start of the image is checked; nothing compares it with the width, height or
        // bit count in the entry.
        if (!isPng(bytes) && !isBitmap(bytes)) {
            error = label + " is neither a bitmap nor a PNG image";
            return false;
        }
        // The bytes are copied, so the returned images do not depend on file outliving them.
        image.bytes.assign(bytes.begin(), bytes.end());
        images.push_back(std::move(image));
    }
    return true;
}

std::vector<std::uint8_t> encodeIconGroup(const std::vector<IconImage>& images,
                                          std::uint16_t firstId) {
    // The zero-filled vector supplies the reserved first word.
    std::vector<std::uint8_t> out(kDirectoryHeaderSize + images.size() * kGroupEntrySize, 0);
    store16(out, 2, kIconType);
    store16(out, 4, static_cast<std::uint16_t>(images.size()));
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        const std::size_t at = kDirectoryHeaderSize + i * kGroupEntrySize;
        out[at] = image.width;
        out[at + 1] = image.height;
        out[at + 2] = image.colorCount;
        store16(out, at + 4, image.planes);
        store16(out, at + 6, image.bitCount);
        store32(out, at + 8, static_cast<std::uint32_t>(image.bytes.size()));
        // Image i gets id firstId + i, so firstId 1 with three images gives ids 1, 2 and 3.
        store16(out, at + 12, static_cast<std::uint16_t>(firstId + i));
    }
    return out;
}

// The reverse of encodeIconGroup for the directory only: a group holds no image data, so each
// entry's image bytes stay empty, and the size and id come from offsets 8 and 12.
bool readIconGroup(std::span<const std::uint8_t> group, std::vector<IconGroupEntry>& entries,
                   std::string& error) {
    entries.clear();
    std::size_t count = 0;
    if (!readHeader(group, kGroupEntrySize, count, error)) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kDirectoryHeaderSize + i * kGroupEntrySize;
        IconGroupEntry entry;
        entry.image = imageOf(group, at);
        entry.size = load32(group, at + 8);
        entry.id = load16(group, at + 12);
        entries.push_back(entry);
    }
    return true;
}
