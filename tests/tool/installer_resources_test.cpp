// The installer's icon and version information: the resource directory writer and reader, the
// icon file reader and group encoder, the version information encoder and decoder, the stub's
// .rsrc replaced in a program file, and the manifest's [installer] table with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "tests/tool/synthetic_pe.h"
#include "tests/tool/temp_folder.h"
#include "tests/tool/test_packages.h"
#include "tool/installer_reader.h"
#include "tool/installer_resources.h"
#include "tool/little_endian.h"
#include "tool/manifest_file.h"
#include "tool/package_builder.h"
#include "tool/pe_patch.h"
#include "tool/pe_resource_section.h"

namespace {

// Each int is narrowed to one byte, so character literals and small numbers mix in one list; a
// value above 255 keeps only its low byte.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// An .ico file: a 6-byte header, one 16-byte entry per image, then the images.
std::vector<std::uint8_t> iconFile(const std::vector<std::vector<std::uint8_t>>& images,
                                   int type = 1) {
    // The reserved word, the type (1 for icons, 2 for cursors in these tests) and the image count;
    // only the low byte of the count is written, so two images give 0, 0, 1, 0, 2, 0.
    std::vector<std::uint8_t> out = bytes({0, 0, type, 0, static_cast<int>(images.size()), 0});
    // The first image starts after the header and every directory entry, so two images put it at 6
    // + 2 * 16 = 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const auto& image : images) {
        // Width 32, height 32, 16 colours, reserved 0, one plane and 4 bits per pixel. The size
        // and offset stay zero here and are stored below.
        const auto entry = bytes({32, 32, 16, 0, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        std::size_t at = out.size();
        out.insert(out.end(), entry.begin(), entry.end());
        // The entry's byte count sits 8 bytes in, and its file offset sits 12 bytes in.
        store32(out, at + 8, static_cast<std::uint32_t>(image.size()));
        store32(out, at + 12, offset);
        // Images follow one another with no gaps, in the same order as their entries.
        offset += static_cast<std::uint32_t>(image.size());
    }
    // Image bytes are appended only after the whole directory is written, which matches the
    // offsets computed above.
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

// The default makes a 744-byte image; the group test below sees that size as 0xE8, 2.
std::vector<std::uint8_t> bitmapImage(std::size_t size = 40 + 64 + 512 + 128) {
    std::vector<std::uint8_t> image(size, 0x55);
    // A first dword of 40 is what marks the image as a bitmap. An image shorter than 4 bytes gets
    // no such mark and stays all 0x55.
    if (size >= 4) store32(image, 0, 40);
    return image;
}

std::vector<std::uint8_t> pngImage() {
    // The 8-byte PNG signature followed by a 13 as a big-endian chunk length. Zero padding then
    // brings the image to 64 bytes.
    auto image = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
    image.resize(64, 0);
    return image;
}

TEST(ResourceTree, WritesSortedLevelsAndAlignedDataThatReadBack) {
    // Given out of order: the loader looks ids up by binary search, so every level is sorted.
    const std::vector<ResourceEntry> entries = {
        {24, 1, 0x409, bytes({'<', 'a', '/', '>'})},
        {3, 2, 0x409, bytes({1, 2, 3})},
        {3, 1, 0x407, bytes({4})},
        {3, 1, 0x409, bytes({5, 6, 7, 8, 9})},
        {16, 1, 0x409, bytes({})},
    };
    const std::uint32_t rva = 0x4D000;
    // The RVA is passed in because each data entry records where its bytes lie as an address
    // relative to the image, not as an offset in the section.
    const auto section = writeResourceTree(entries, rva);
    // Root: no named entries, three types (3, 16, 24) in ascending order.
    EXPECT_EQ(load16(section, 12), 0);
    EXPECT_EQ(load16(section, 14), 3);
    EXPECT_EQ(load32(section, 16), 3u);
    EXPECT_EQ(load32(section, 24), 16u);
    EXPECT_EQ(load32(section, 32), 24u);
    // The high bit of an entry's offset marks a subdirectory rather than a data entry; every root
    // entry must lead to a type directory.
    EXPECT_EQ(load32(section, 20) & 0x80000000u, 0x80000000u);

    std::vector<ResourceEntry> read;
    std::string error;
    ASSERT_TRUE(readResourceTree(section, rva, read, error)) << error;
    ASSERT_EQ(read.size(), 5u);
    // Language 0x407 comes before 0x409 under type 3, id 1, even though it was given second, so
    // sorting also reaches the third level.
    const std::uint16_t order[5][3] = {
        {3, 1, 0x407}, {3, 1, 0x409}, {3, 2, 0x409}, {16, 1, 0x409}, {24, 1, 0x409}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(read[i].type, order[i][0]);
        EXPECT_EQ(read[i].id, order[i][1]);
        EXPECT_EQ(read[i].language, order[i][2]);
    }
    EXPECT_EQ(read[1].data, bytes({5, 6, 7, 8, 9}));
    // An empty resource still gets its own data entry.
    EXPECT_TRUE(read[3].data.empty());
    // Directories: root 16+3*8, types 16+2*8, 16+8, 16+8, ids 16+2*8, 16+8, 16+8, 16+8: 224
    // bytes; then five data entries (80 bytes): the first data at 304, relative to the RVA.
    EXPECT_EQ(load32(section, 304 - 80), rva + 304);
    // The first data entry describes (3, 1, 0x407), whose data is the single byte 4.
    EXPECT_EQ(load32(section, 304 - 80 + 4), 1u);
    // The second data entry is 16 bytes later at 240. Its data starts at 312, not 305, because
    // data starts on 8-byte boundaries.
    EXPECT_EQ(load32(section, 304 - 64), rva + 312);  // 1 byte, then aligned to 8
}

TEST(ResourceTree, RefusesTreesThatPointOutside) {
    // The section is 92 bytes long, a four-byte resource following its data entry.
    const auto good = writeResourceTree({{24, 1, 0x409, bytes({1, 2, 3, 4})}}, 0x1000);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* message;
    };
    // Root 24 bytes, type dir 24, id dir 24, data entry at 72, data at 88.
    const Case cases[] = {
        {"named type", 16, 0x80000010u, "uses names"},
        {"subdirectory past the end", 20, 0x80000000u | 0x1000u, "runs past its section"},
        {"data entry where a directory belongs", 20, 72, "is not three levels deep"},
        {"data before the section", 72, 0x0FFF, "points to data outside its section"},
        {"data one byte past the end", 76, 5, "points to data outside its section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so only one field is wrong at a time.
        auto section = good;
        // Offset 16 is the root entry's id and 20 is its offset; 72 and 76 are the data entry's
        // RVA and size.
        store32(section, c.at, c.value);
        std::vector<ResourceEntry> read;
        std::string error;
        // For "data before the section", 0x0FFF lies one byte below the section's RVA. For "one
        // byte past the end", 88 + 5 = 93 passes the 92-byte section.
        EXPECT_FALSE(readResourceTree(section, 0x1000, read, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::vector<ResourceEntry> read;
    std::string error;
    // The undamaged tree must read, so each refusal above comes from the one changed field.
    EXPECT_TRUE(readResourceTree(good, 0x1000, read, error)) << error;
    // Fifteen bytes cannot hold even the 16-byte root header.
    EXPECT_FALSE(readResourceTree(std::span(good).first(15), 0x1000, read, error));
}

TEST(ResourceTree, SharedSubdirectoriesCannotMultiplyTheResources) {
    // Root with 4 types, all naming one id directory with 4 ids, all naming one language
    // directory with 4 languages, all naming one data entry: 64 resources in 128 bytes.
    std::vector<std::uint8_t> tree(3 * (16 + 4 * 8) + 16 + 8, 0);
    const std::uint32_t ids = 48, languages = 96, data = 144;
    for (std::uint32_t level = 0; level < 3; ++level) {
        const std::size_t at = 48 * level;
        // Byte 14 is the count of numbered entries; the named count at 12 stays zero.
        tree[at + 14] = 4;
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Ids 1 to 4 are ascending, as the sorted levels require.
            store32(tree, at + 16 + 8 * i, i + 1);
            // Levels 0 and 1 point onward with the high bit set. Level 2 points without it to the
            // shared data entry, so 4 * 4 * 4 = 64 paths all reach one entry.
            store32(tree, at + 20 + 8 * i,
                    level == 0 ? ids | 0x80000000u : level == 1 ? languages | 0x80000000u : data);
        }
    }
    // The data lies wholly inside the section, so each path taken alone is valid. The refusal can
    // only come from the count of resources.
    store32(tree, data, 0x1000 + 160);  // 8 bytes of data right after the data entry
    store32(tree, data + 4, 8);
    std::vector<ResourceEntry> read;
    std::string error;
    EXPECT_FALSE(readResourceTree(tree, 0x1000, read, error));
    // The whole message is compared here, not a fragment of it.
    EXPECT_EQ(error, "the resource directory lists more resources than its section holds");
}

TEST(IconFile, ReadsBitmapAndPngImages) {
    const auto file = iconFile({bitmapImage(), pngImage()});
    std::vector<IconImage> images;
    std::string error;
    ASSERT_TRUE(readIconFile(file, images, error)) << error;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 32);
    EXPECT_EQ(images[0].bitCount, 4);
    // The image bytes come back exactly as they stood in the file, header included.
    EXPECT_EQ(images[0].bytes, bitmapImage());
    EXPECT_EQ(images[1].bytes, pngImage());
}

TEST(IconFile, MalformedFilesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    auto pastEnd = iconFile({bitmapImage()});
    // The last byte of the file is the last byte of its only image, so the image's recorded size
    // now reaches one byte past the end.
    pastEnd.pop_back();  // the image's last byte is missing
    auto countTooHigh = iconFile({bitmapImage()});
    // The directory is checked before any image: 6 + 48 * 16 = 774 bytes of directory against a
    // 766-byte file.
    countTooHigh[4] = 48;  // 48 entries of 16 bytes: the directory alone would pass 766 bytes
    auto emptyImage = iconFile({bitmapImage()});
    // The first entry's size field is set to zero.
    store32(emptyImage, 6 + 8, 0);
    auto offsetPastEnd = iconFile({bitmapImage()});
    // The image would start exactly at the end of the file, so even one byte of it lies outside.
    store32(offsetPastEnd, 6 + 12, static_cast<std::uint32_t>(offsetPastEnd.size()));
    // "Five bytes" is one short of the header. "A cursor" has type 2, and "reserved word set"
    // changes byte 0. Images are numbered from 1 in the messages.
    const Case cases[] = {
        {"no bytes", {}, "is not an icon file"},
        {"five bytes", bytes({0, 0, 1, 0, 1}), "is not an icon file"},
        {"a cursor", iconFile({bitmapImage()}, 2), "is not an icon file"},
        {"reserved word set", [] { auto f = iconFile({bitmapImage()}); f[0] = 1; return f; }(),
         "is not an icon file"},
        {"no images", bytes({0, 0, 1, 0, 0, 0}), "holds no images"},
        {"directory cut", countTooHigh, "lists 48 images, but its directory runs past the end"},
        {"image one byte short", pastEnd, "image 1 runs past the end of the file"},
        {"image offset at the end", offsetPastEnd, "image 1 runs past the end of the file"},
        {"empty image", emptyImage, "image 1 is empty"},
        {"neither bitmap nor PNG", iconFile({bytes({'G', 'I', 'F', '8', '9', 'a'})}),
         "image 1 is neither a bitmap nor a PNG image"},
        {"bitmap header one byte short", iconFile({bitmapImage(39)}),
         "image 1 is neither a bitmap nor a PNG image"},
        {"second image bad", iconFile({bitmapImage(), bytes({0, 0, 0, 0})}),
         "image 2 is neither a bitmap nor a PNG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<IconImage> images;
        std::string error;
        // Messages are matched as substrings, so the reader may add the file's name or other
        // context around them.
        EXPECT_FALSE(readIconFile(c.file, images, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The shortest bitmap image, its header alone, is taken.
    std::vector<IconImage> images;
    std::string error;
    // Forty bytes is the boundary: the 39-byte case above is refused and this one is read.
    EXPECT_TRUE(readIconFile(iconFile({bitmapImage(40)}), images, error)) << error;
}

TEST(IconFile, GroupEntriesNameImagesByResourceId) {
    std::vector<IconImage> images;
    std::string error;
    ASSERT_TRUE(readIconFile(iconFile({bitmapImage(), pngImage()}), images, error)) << error;
    // A zero width and height in a group entry stand for 256 pixels; bit count 32 is set by hand
    // too.
    images[1].width = 0;  // 256 pixels
    images[1].height = 0;
    images[1].bitCount = 32;
    // Ids are handed out from 7 upward in image order, so the two images become 7 and 8.
    const auto group = encodeIconGroup(images, 7);
    // The 6-byte header, then one 14-byte entry per image. An entry is the file's 16-byte entry
    // with its 4-byte offset replaced by a 2-byte resource id. The first size, 0xE8, 2, is 744;
    // the 16 colours of the second entry are copied from the file entry.
    EXPECT_EQ(group, bytes({0, 0, 1, 0, 2, 0,
                            32, 32, 16, 0, 1, 0, 4, 0, 0xE8, 2, 0, 0, 7, 0,
                            0, 0, 16, 0, 1, 0, 32, 0, 64, 0, 0, 0, 8, 0}));
    std::vector<IconGroupEntry> entries;
    // Reading the group back gives each entry's resource id and the byte count that the matching
    // RT_ICON resource must have.
    ASSERT_TRUE(readIconGroup(group, entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id, 8);
    EXPECT_EQ(entries[1].size, 64u);
}

TEST(VersionInfo, VersionNumbersAreFourNumbersUpTo65535) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Refused forms include empty parts, missing or extra parts, spaces, signs, other separators
    // and letters. They also include a part too large for 32 bits, which must be refused rather
    // than wrapped around to a small value.
    const Case cases[] = {
        {"1.2.3.4", true},         {"0.0.0.0", true},      {"65535.65535.65535.65535", true},
        {"65536.0.0.0", false},    {"1.2.3.65536", false}, {"1.2.3", false},
        {"1.2.3.4.5", false},      {"1..3.4", false},      {"1.2.3.4.", false},
        {".1.2.3", false},         {" 1.2.3.4", false},    {"1.2.3.4 ", false},
        {"+1.2.3.4", false},       {"1.2.3.a", false},     {"", false},
        {".", false},              {"1,2,3,4", false},     {"99999999999.0.0.0", false},
    };
    for (const Case& c : cases) {
        // The numbers are zeroed for each case; only the last parse below checks what they hold.
        VersionNumbers numbers{};
        EXPECT_EQ(parseVersionNumbers(c.text, numbers), c.valid) << c.text;
    }
    VersionNumbers numbers{};
    ASSERT_TRUE(parseVersionNumbers("10.0.65535.7", numbers));
    EXPECT_EQ(numbers, (VersionNumbers{10, 0, 65535, 7}));
}

TEST(VersionInfo, EncodesTheFixedInformationWhereReadersLookForIt) {
    VersionInfo info;
    info.fileVersion = {1, 2, 3, 4};
    info.productVersion = {5, 6, 7, 8};
    const auto encoded = encodeVersionInfo(info);
    // The first three words are the block's total length, its value length and its type (0 for
    // binary).
    EXPECT_EQ(load16(encoded, 0), encoded.size());  // the root counts itself whole
    EXPECT_EQ(load16(encoded, 2), 52);              // sizeof VS_FIXEDFILEINFO
    EXPECT_EQ(load16(encoded, 4), 0);               // binary value
    const std::u16string key = u"VS_VERSION_INFO";
    // The key is stored as UTF-16 units starting at byte 6.
    for (std::size_t i = 0; i < key.size(); ++i) EXPECT_EQ(load16(encoded, 6 + 2 * i), key[i]);
    // 6 + 32 bytes of key and NUL, padded to 40: the fixed information.
    EXPECT_EQ(load32(encoded, 40), 0xFEEF04BDu);
    // Each pair of numbers shares a dword with the first in the high half: 1 and 2 make
    // 0x00010002.
    EXPECT_EQ(load32(encoded, 48), 0x00010002u);  // file version, most significant
    EXPECT_EQ(load32(encoded, 52), 0x00030004u);
    EXPECT_EQ(load32(encoded, 56), 0x00050006u);  // product version
    EXPECT_EQ(load32(encoded, 60), 0x00070008u);
    // Blocks are padded to 4-byte boundaries, so the total is too.
    EXPECT_EQ(encoded.size() % 4, 0u);
}

TEST(VersionInfo, StringsOfEveryLengthReadBack) {
    // Odd and even lengths pad differently; the value beyond the Basic Multilingual Plane takes
    // two UTF-16 units.
    for (const std::string value : {"", "a", "ab", "abc", "abcd", "Caf\xC3\xA9", "\xF0\x9F\x98\x80"}) {
        VersionInfo info;
        info.fileVersion = info.productVersion = {1, 0, 0, 0};
        // The first value varies; a second string follows it, so padding after the first must also
        // leave the next one readable.
        info.strings = {{"CompanyName", value}, {"ProductName", "P"}};
        VersionInfo read;
        std::string error;
        ASSERT_TRUE(decodeVersionInfo(encodeVersionInfo(info), read, error)) << error;
        // The list of pairs returns equal and in the same order.
        EXPECT_EQ(read.strings, info.strings) << value;
        EXPECT_EQ(read.fileVersion, info.fileVersion);
    }
}

TEST(VersionInfo, DamagedBlocksAreReported) {
    VersionInfo info;
    info.strings = {{"ProductName", "P"}};
    const auto good = encodeVersionInfo(info);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* message;
    };
    const Case cases[] = {
        {"root longer than the data", 0, static_cast<std::uint32_t>(good.size() + 2) | 0x00340000u,
         "does not begin with a VS_VERSION_INFO block"},
        {"no fixed signature", 40, 0xFEEF04BC, "no fixed file information"},
        {"key changed", 6, 0x00530057, "does not begin with a VS_VERSION_INFO block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto damaged = good;
        store32(damaged, c.at, c.value);
        VersionInfo read;
        std::string error;
        EXPECT_FALSE(decodeVersionInfo(damaged, read, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(InstallerIdentity, DefaultsFollowTheSaverName) {
    VersionInfo info;
    std::vector<std::string> problems;
    // With no identity fields the saver name supplies the product name and the description, and
    // the version defaults to 1.0.0.0.
    ASSERT_TRUE(versionInfoOf({}, "Night Sky", info, problems));
    EXPECT_EQ(info.fileVersion, (VersionNumbers{1, 0, 0, 0}));
    // The strings come back ordered by key, not in the order they were derived.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"FileDescription", "Night Sky Setup"},
        {"FileVersion", "1.0.0.0"},
        {"ProductName", "Night Sky"},
        {"ProductVersion", "1.0.0.0"},
    };
    EXPECT_EQ(info.strings, expected);
}

TEST(InstallerIdentity, TextsUpTo255CharactersFit) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    std::string emojis254;
    // 127 emoji at two UTF-16 units each make 254 units, so the limit counts UTF-16 units, not
    // bytes or code points.
    for (int i = 0; i < 127; ++i) emojis254 += emoji;
    struct Case {
        std::string text;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {std::string(255, 'c'), nullptr},
        {std::string(256, 'c'), "[installer] company: 256 characters; at most 255 fit"},
        {emojis254 + "c", nullptr},
        {emojis254 + emoji, "[installer] company: 256 characters; at most 255 fit"},
        {std::string(255, '\xE9').replace(0, 255, 255, 'e'), nullptr},
    };
    for (const Case& c : cases) {
        InstallerIdentity identity;
        identity.company = c.text;
        VersionInfo info;
        std::vector<std::string> problems;
        const bool ok = versionInfoOf(identity, "S", info, problems);
        // The size is printed so a failing case can be told apart.
        EXPECT_EQ(ok, c.message == nullptr) << c.text.size();
        if (c.message != nullptr) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0], c.message);
        }
    }
    // Each field names itself.
    InstallerIdentity identity;
    // Four fields are wrong at once, and each yields its own problem in one call rather than
    // stopping at the first.
    identity.productName = std::string(256, 'p');
    identity.fileDescription = std::string(300, 'd');
    identity.copyright = std::string(256, 'r');
    identity.version = "1.2";
    VersionInfo info;
    std::vector<std::string> problems;
    EXPECT_FALSE(versionInfoOf(identity, "S", info, problems));
    // The version's problem comes first, then the texts in the order listed here, not in the order
    // they were set.
    const std::vector<std::string> expected = {
        "[installer] version \"1.2\": must be four numbers from 0 to 65535 separated by dots, "
        "like \"1.2.0.0\"",
        "[installer] fileDescription: 300 characters; at most 255 fit",
        "[installer] copyright: 256 characters; at most 255 fit",
        "[installer] productName: 256 characters; at most 255 fit",
    };
    EXPECT_EQ(problems, expected);
}

// The order the tree reader gives: by type, id, language.
std::vector<ResourceEntry> sorted(std::vector<ResourceEntry> entries) {
    std::sort(entries.begin(), entries.end(), [](const ResourceEntry& a, const ResourceEntry& b) {
        // std::tie compares type first, then id, then language.
        return std::tie(a.type, a.id, a.language) < std::tie(b.type, b.id, b.language);
    });
    return entries;
}

// A program file that the mingw linker could have made: .text, .instsz, .rsrc, .reloc and the
// string table the strip tool leaves.
std::vector<std::uint8_t> resourceStub() {
    // A nonzero checksum in the stub is what makes the builder write a fresh checksum into the
    // installer later.
    return makeSyntheticPe(
        {.resources = sampleStubResources(), .stringTable = true, .checksum = 0x1234});
}

TEST(ProgramResources, ReplacingKeepsEarlierSectionsAndMovesTheRelocations) {
    const auto stub = resourceStub();
    ProgramResources before;
    std::string error;
    ASSERT_TRUE(readProgramResources(stub, before, error)) << error;
    ASSERT_TRUE(before.present);
    // Reading already returns entries in tree order, so the unsorted sample list is sorted before
    // comparing.
    EXPECT_EQ(before.entries, sorted(sampleStubResources()));

    // A larger tree: 5000 bytes more takes .rsrc from one 0x200 block to eleven.
    auto entries = sampleStubResources();
    // A 5000-byte icon with a new id forces the section to grow.
    entries.push_back({kResourceIcon, 2, 0x409, std::vector<std::uint8_t>(5000, 0xAB)});
    auto changed = stub;
    ASSERT_TRUE(replaceProgramResources(changed, entries, error)) << error;

    ProgramResources after;
    ASSERT_TRUE(readProgramResources(changed, after, error)) << error;
    // .rsrc stays where it was in the file; only what comes after it moves.
    EXPECT_EQ(after.sectionFileOffset, before.sectionFileOffset);
    EXPECT_EQ(after.entries, sorted(entries));
    // Everything before .rsrc is the same, but for the header fields that describe the change.
    const std::size_t peAt = load32(stub, 0x3C), optionalAt = peAt + 24;
    // The section table follows a 224-byte optional header; .rsrc is the third 40-byte section
    // header and .reloc the fourth.
    const std::size_t tableAt = optionalAt + 224, rsrcHeader = tableAt + 40 * 2,
                      relocHeader = tableAt + 40 * 3;
    const std::size_t directories = optionalAt + 96;
    // The symbol table pointer, initialised data size, image size, resource size, relocation RVA,
    // the .rsrc virtual and raw sizes, and the .reloc RVA and file offset. The checksum is not
    // among them, so replacing alone leaves it unchanged.
    const std::set<std::size_t> fields = {peAt + 12,          optionalAt + 8,   optionalAt + 56,
                                          directories + 20,   directories + 40, rsrcHeader + 8,
                                          rsrcHeader + 16,    relocHeader + 12, relocHeader + 20};
    for (std::size_t i = 0; i < before.sectionFileOffset; ++i) {
        // Rounding i down to a multiple of 4 skips every byte of a listed 4-byte field.
        if (fields.contains(i - i % 4)) continue;
        ASSERT_EQ(changed[i], stub[i]) << "byte " << i;
    }
    const std::uint32_t rawSize = load32(changed, rsrcHeader + 16);
    // The raw size is a whole number of 0x200-byte file blocks, never less than the virtual size.
    EXPECT_EQ(rawSize % 0x200, 0u);
    EXPECT_GE(rawSize, load32(changed, rsrcHeader + 8));
    // The resource data directory's size follows the section's new virtual size.
    EXPECT_EQ(load32(changed, directories + 20), load32(changed, rsrcHeader + 8));
    // .reloc: its bytes unchanged, right after .rsrc in the file, at the next page in memory.
    const std::uint32_t relocAt = load32(changed, relocHeader + 20);
    EXPECT_EQ(relocAt, before.sectionFileOffset + rawSize);
    for (std::size_t i = 0; i < 0x200; ++i) {
        // The .reloc bytes form a run 1, 2, 3, … that would show any shift or cut.
        ASSERT_EQ(changed[relocAt + i], static_cast<std::uint8_t>(i + 1));
    }
    const std::uint32_t relocRva = load32(changed, relocHeader + 12);
    // The relocation RVA is the .rsrc RVA 0x3000 plus its virtual size rounded up to a page. A
    // virtual size of 0x1500 would put .reloc at 0x5000.
    EXPECT_EQ(relocRva, 0x3000u + ((load32(changed, rsrcHeader + 8) + 0xFFF) & ~0xFFFu));
    EXPECT_EQ(load32(changed, directories + 40), relocRva);
    // .reloc takes one page, so the image ends one page after it.
    EXPECT_EQ(load32(changed, optionalAt + 56), relocRva + 0x1000);  // SizeOfImage
    // Initialised data changes by exactly the difference in .rsrc raw size.
    EXPECT_EQ(load32(changed, optionalAt + 8),
              load32(stub, optionalAt + 8) - load32(stub, rsrcHeader + 16) +
                  rawSize);  // SizeOfInitializedData
    // The string table follows, and the COFF header points to it.
    EXPECT_EQ(load32(changed, peAt + 12), relocAt + 0x200);
    // The 14 bytes are a 4-byte table length, the 9 characters of ".eh_frame" and a NUL.
    EXPECT_EQ(changed.size(), relocAt + 0x200 + 14u);
    // The last byte, the NUL, is left out of the comparison.
    EXPECT_EQ(std::string(changed.end() - 10, changed.end() - 1), ".eh_frame");
}

TEST(ProgramResources, StubsTheToolCannotRewriteAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> stub;
        const char* message;
    };
    // A byte after the last section, and no symbol table there to account for it.
    auto appended = makeSyntheticPe({.resources = sampleStubResources()});
    appended.push_back(0);
    const Case cases[] = {
        {"no resources", makeSyntheticPe(), "has no resource section (.rsrc)"},
        {"a section after .rsrc",
         makeSyntheticPe({.resources = sampleStubResources(), .afterResources = ".data2"}),
         "followed by .data2, which the tool cannot move"},
        {"bytes after the last section", appended, "do not end its file back to back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stub = c.stub;
        std::string error;
        EXPECT_FALSE(replaceProgramResources(stub, sampleStubResources(), error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A refused stub is left untouched, byte for byte.
        EXPECT_EQ(stub, c.stub);
    }
    // Without .reloc, .rsrc is simply the last section.
    auto stub = makeSyntheticPe({.resources = sampleStubResources(), .relocations = false});
    std::string error;
    // With no .reloc after it, .rsrc can grow in place at the end of the file.
    EXPECT_TRUE(replaceProgramResources(stub, sampleStubResources(), error)) << error;
}

TEST(ProgramResources, ChecksumIsTheLoadersSum) {
    // Words 0x0001 and 0xFFFF fold to 1 with the carry; plus the file length.
    auto file = resourceStub();
    // The sum is written into the header first; peChecksumOf then recomputes it and also returns
    // the stored value.
    ASSERT_TRUE(updatePeChecksum(file));
    std::uint32_t computed = 0, recorded = 0;
    ASSERT_TRUE(peChecksumOf(file, computed, recorded));
    EXPECT_EQ(computed, recorded);
    // One flipped bit in the code must change the computed sum while the recorded one stays.
    file[0x300] ^= 1;  // one bit of the code changes the sum
    ASSERT_TRUE(peChecksumOf(file, computed, recorded));
    EXPECT_NE(computed, recorded);
}

TEST(InstallerResources, BuiltInstallerCarriesTheAuthorsIconAndVersion) {
    Manifest manifest = sampleManifest();
    manifest.installer.iconFile = "saver.ico";
    // Two images replace the stub's single 16x16 icon.
    manifest.installer.iconBytes = iconFile({bitmapImage(), pngImage()});
    manifest.installer.version = "2.5.0.17";
    manifest.installer.company = "Night Works";
    manifest.installer.copyright = "\xC2\xA9 2026 Night Works";
    std::vector<std::uint8_t> installer;
    std::string error;
    ASSERT_TRUE(buildInstaller(manifest, resourceStub(), installer, error)) << error;

    InstallerView view;
    ASSERT_TRUE(readInstaller(installer, view, error)) << error;
    EXPECT_TRUE(view.problems.empty()) << view.problems.front();
    EXPECT_EQ(view.checksum.state, ChecksumView::State::Matches);
    // INSTALLER_SIZE_IN_BYTES is the size of the rewritten stub: the header follows it.
    ProgramResources resources;
    ASSERT_TRUE(readProgramResources(installer, resources, error)) << error;
    // The COFF symbol table pointer plus the 14-byte string table reaches the end of the rewritten
    // stub, which is where INSTALLER_SIZE_IN_BYTES must point.
    EXPECT_EQ(view.installerSize, static_cast<std::int32_t>(load32(installer, load32(installer, 0x3C) + 12) + 14));

    const ResourcesView& r = view.resources;
    ASSERT_TRUE(r.present);
    // The execution level is read from the stub's manifest, which the build keeps.
    EXPECT_EQ(r.executionLevel, "highestAvailable");
    ASSERT_TRUE(r.version);
    EXPECT_EQ(r.version->fileVersion, (VersionNumbers{2, 5, 0, 17}));
    EXPECT_EQ(r.version->productVersion, (VersionNumbers{2, 5, 0, 17}));
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"CompanyName", "Night Works"},
        {"FileDescription", "Sample Saver Setup"},
        {"FileVersion", "2.5.0.17"},
        {"LegalCopyright", "\xC2\xA9 2026 Night Works"},
        {"ProductName", "Sample Saver"},
        {"ProductVersion", "2.5.0.17"},
    };
    EXPECT_EQ(r.version->strings, strings);
    ASSERT_EQ(r.icons.size(), 2u);
    EXPECT_EQ(r.icons[0].size, bitmapImage().size());
    EXPECT_EQ(r.icons[1].size, pngImage().size());
    // The stub's own 16x16 icon gave way; its manifest stayed.
    EXPECT_EQ(findResource(resources.entries, kResourceIcon, 1)->data, bitmapImage());
    // Entry 0 of the sample resources is the manifest; its bytes survive the rebuild.
    EXPECT_EQ(findResource(resources.entries, kResourceManifest, 1)->data,
              sampleStubResources()[0].data);
    // The stub carried a PE checksum, so the installer carries its own.
    std::uint32_t computed = 0, recorded = 0;
    ASSERT_TRUE(peChecksumOf(installer, computed, recorded));
    EXPECT_EQ(computed, recorded);
}

TEST(InstallerResources, WithoutFieldsTheStubsIconStaysAndTheDefaultsAreWritten) {
    std::vector<std::uint8_t> installer;
    std::string error;
    ASSERT_TRUE(buildInstaller(sampleManifest(), resourceStub(), installer, error)) << error;
    InstallerView view;
    ASSERT_TRUE(readInstaller(installer, view, error)) << error;
    EXPECT_TRUE(view.problems.empty());
    // Without an icon file the stub's own 16-pixel icon stays.
    ASSERT_EQ(view.resources.icons.size(), 1u);
    // The width is the stub icon's own, read through the group.
    EXPECT_EQ(view.resources.icons[0].image.width, 16);
    ASSERT_TRUE(view.resources.version);
    // The description is derived from the sample manifest's saver name.
    EXPECT_EQ(view.resources.version->strings[0],
              (std::pair<std::string, std::string>{"FileDescription", "Sample Saver Setup"}));
}

TEST(InstallerResources, VerifyNamesMissingAndMismatchedResources) {
    struct Case {
        const char* what;
        std::vector<ResourceEntry> entries;
        const char* problem;
    };
    auto withoutType = [](std::uint16_t type) {
        auto entries = sampleStubResources();
        // Removes every resource of one type.
        std::erase_if(entries, [type](const ResourceEntry& e) { return e.type == type; });
        return entries;
    };
    auto shortIcon = sampleStubResources();
    // Entry 1 of the sample resources is the icon image; dropping one byte makes 295 against the
    // group's 296.
    shortIcon[1].data.pop_back();
    auto badVersion = sampleStubResources();
    // Byte 40 of the version block starts the fixed signature, so zeroing it breaks the signature.
    badVersion[3].data[40] = 0;
    const Case cases[] = {
        {"no version", withoutType(kResourceVersion),
         "resources: no version information (RT_VERSION)"},
        {"no icon group", withoutType(kResourceGroupIcon), "resources: no icon (RT_GROUP_ICON)"},
        {"icon image missing", withoutType(kResourceIcon),
         "resources: icon image 1 (RT_ICON 1) is missing"},
        {"icon image shorter", shortIcon,
         "resources: icon image 1 (RT_ICON 1) has 295 bytes; its group says 296"},
        {"no manifest", withoutType(kResourceManifest),
         "resources: no application manifest (RT_MANIFEST 1)"},
        {"damaged version", badVersion,
         "resources: the version information has no fixed file information (signature "
         "0xFEEF04BD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourcesView view;
        std::vector<std::string> problems;
        readInstallerResources(c.entries, view, problems);
        // Each damage must produce exactly one problem and no follow-on ones.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.problem);
    }
}

TEST(InstallerResources, ManifestEntriesAreReadAndRefusalsNameThem) {
    TempFolder folder;
    const auto ico = iconFile({bitmapImage()});
    folder.write("saver.ico", std::string(ico.begin(), ico.end()));
    folder.write("empty.ico", "");
    folder.write("e.scr", "e");
    Manifest manifest;
    std::string error;
    // One manifest sets every [installer] key, and each is checked to read back.
    ASSERT_TRUE(parseManifest("saverName = \"S\"\n[installer]\nicon = \"saver.ico\"\n"
                              "productName = \"Night\"\nversion = \"1.2.3.4\"\n"
                              "company = \"C\"\ncopyright = \"R\"\nfileDescription = \"D\"\n",
                              folder.path(), manifest, error))
        << error;
    EXPECT_EQ(manifest.installer.iconFile, "saver.ico");
    // The icon path is resolved against the folder, and its bytes are loaded while parsing.
    EXPECT_EQ(manifest.installer.iconBytes, ico);
    EXPECT_EQ(manifest.installer.productName, "Night");
    EXPECT_EQ(manifest.installer.version, "1.2.3.4");
    EXPECT_EQ(manifest.installer.fileDescription, "D");

    struct Case {
        const char* text;
        const char* message;
    };
    // An unknown key, a wrong value type, a missing file, an empty path and an [installer] that is
    // not a table are each refused while parsing.
    const Case cases[] = {
        {"[installer]\nicons = \"saver.ico\"\n", "[installer] unknown key \"icons\""},
        {"[installer]\nversion = 1\n", "[installer] version must be a string"},
        {"[installer]\nicon = \"missing.ico\"\n", "[installer] icon: \""},
        {"[installer]\nicon = \"\"\n", "[installer] icon is empty"},
        {"installer = 1\n", "installer must be a table: [installer]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case follows a minimal manifest that holds only saverName.
        EXPECT_FALSE(parseManifest(std::string("saverName = \"S\"\n") + c.text, folder.path(),
                                   manifest, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Values are judged by the build, for library callers too.
    const Case built[] = {
        {"[installer]\nicon = \"empty.ico\"\n",
         "[installer] icon \"empty.ico\": is not an icon file (it does not begin with an icon "
         "directory)"},
        {"[installer]\nversion = \"1.2.3\"\n", "[installer] version \"1.2.3\": must be four numbers"},
    };
    for (const Case& c : built) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(parseManifest(std::string("saverName = \"S\"\n") + c.text, folder.path(),
                                  manifest, error))
            << error;
        Manifest full = sampleManifest();
        // Only the installer table comes from the case, so anything that fails must come from it.
        full.installer = manifest.installer;
        std::vector<std::uint8_t> installer;
        EXPECT_FALSE(buildInstaller(full, resourceStub(), installer, error));
        // rfind at position 0 tests that the message starts with the expected text.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    // A stub without a resource section takes no [installer] fields.
    Manifest full = sampleManifest();
    full.installer.version = "1.0.0.0";
    std::vector<std::uint8_t> installer;
    // Setting any [installer] field needs a stub with .rsrc; the bare synthetic stub has none.
    EXPECT_FALSE(buildInstaller(full, makeSyntheticPe(), installer, error));
    EXPECT_EQ(error, "stub: the stub has no resource section (.rsrc) for the installer's icon and "
                     "version");
}

}  // namespace
