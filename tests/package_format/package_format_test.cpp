/*
 * Checks the byte layout of the installer header and its related records by encoding known values
 * and reading them back. Values are read both raw, through the local le32 helper, and through the
 * matching decode functions. The header starts with 72 bytes of flags and saver name, followed by
 * kSlotCount slots, each with a length-prefixed name, little-endian offsets and sizes, a kind and
 * a compressed flag. Further tests pin the saver data record's two fields, the data file record,
 * the data block header and the bounds of the little-endian helpers. They also cover the package
 * checksum record that sits in slot 0's unused name bytes, and the mask that clears its CRC field.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "package/package_format.h"

namespace {

using Bytes = std::array<std::uint8_t, kInstallerHeaderSize>;

// Joins four bytes lowest first and reads the result as signed, so the bytes FE FF FF FF give -2.
std::int32_t le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                     (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}

TEST(PackageFormat, SlotsSitAt72Plus280PerSlot) {
    // Slot n starts at 72 + 280 * n; for slot 10 that is 72 + 2800 = 2872.
    const std::array<std::size_t, kSlotCount> expected{72,   352,  632,  912,  1192, 1472,
                                                       1752, 2032, 2312, 2592, 2872};
    for (std::size_t slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(slotOffset(slot), expected[slot]);
    // The last slot must end exactly where the header ends, with no bytes after it.
    EXPECT_EQ(slotOffset(kSlotCount - 1) + kPackageEntrySize, kInstallerHeaderSize);
}

TEST(PackageFormat, EncodesEveryHeaderFieldAtItsOffset) {
    InstallerHeader header;
    header.installMode = 8;
    header.hasLicense = 1;
    header.hasPostInstallFile = 2;
    header.carriesFlashInstaller = 3;
    header.flashAXInstallerVersion = 1;
    // 0xFF checks that flag bytes are stored whole rather than reduced to 0 or 1.
    header.offerControlPanel = 0xFF;
    setSaverName(header, "Aquarium");
    PackageEntry& entry = header.entries[7];
    entry.name = "engine.scr";
    entry.startOffset = 0x01020304;
    // A negative end offset checks that the sign survives as two's complement.
    entry.endOffset = -2;
    entry.kind = 10;
    entry.compressed = true;
    entry.expandedSize = 0x7FFFFFFF;

    Bytes bytes;
    bytes.fill(0xAA);  // the encoder must clear padding, not leave old bytes
    encodeInstallerHeader(header, bytes);

    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[6]), 8), "Aquarium");
    // Covers bytes 14 to 71: the rest of the 64-byte name field and the two bytes after it.
    for (std::size_t i = 6 + 8; i < 72; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;

    // Slot 7's layout: length byte at 0, name at 1 to 255, start at 256, end at 260, kind at 264,
    // compressed flag at 268, zeros at 269 to 275, expanded size at 276.
    const std::uint8_t* e = &bytes[72 + 280 * 7];
    EXPECT_EQ(e[0], 10);  // the name's length byte
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + 1), 10), "engine.scr");
    EXPECT_EQ(e[11], 0);
    EXPECT_EQ(le32(e + 256), 0x01020304);
    EXPECT_EQ(e[256], 0x04);  // little-endian, lowest byte first
    EXPECT_EQ(le32(e + 260), -2);
    EXPECT_EQ(le32(e + 264), 10);
    EXPECT_EQ(e[268], 1);
    EXPECT_EQ(e[269] | e[270] | e[271] | e[272] | e[273] | e[274] | e[275], 0);
    EXPECT_EQ(le32(e + 276), 0x7FFFFFFF);
    // Neighbouring slots stay empty.
    EXPECT_EQ(bytes[72 + 280 * 6], 0);
    EXPECT_EQ(bytes[72 + 280 * 8], 0);

    // Decoding returns what was encoded, including the negative end offset and the largest
    // positive size.
    const InstallerHeader back = decodeInstallerHeader(bytes);
    EXPECT_EQ(back.installMode, 8);
    EXPECT_EQ(back.offerControlPanel, 0xFF);
    EXPECT_EQ(saverNameOf(back), "Aquarium");
    EXPECT_EQ(back.entries[7].name, "engine.scr");
    EXPECT_EQ(back.entries[7].startOffset, 0x01020304);
    EXPECT_EQ(back.entries[7].endOffset, -2);
    EXPECT_EQ(back.entries[7].kind, 10);
    EXPECT_TRUE(back.entries[7].compressed);
    EXPECT_EQ(back.entries[7].expandedSize, 0x7FFFFFFF);
    EXPECT_TRUE(back.entries[6].name.empty());
}

TEST(PackageFormat, SaverNameWithAndWithoutNul) {
    Bytes bytes{};
    // 64 characters and no NUL: used whole; the padding bytes after it are not part of it.
    for (std::size_t i = 0; i < 64; ++i) bytes[6 + i] = static_cast<std::uint8_t>('a' + i % 26);
    bytes[70] = 'X';
    bytes[71] = 'Y';
    EXPECT_EQ(saverNameOf(decodeInstallerHeader(bytes)).size(), 64u);
    // The name repeats the alphabet, so its 64th character is 'a' + 63 % 26 = 'a' + 11 = 'l'.
    EXPECT_EQ(saverNameOf(decodeInstallerHeader(bytes)).back(), 'a' + 63 % 26);

    // 10 characters, then NUL, then stray bytes: 10 characters.
    bytes[16] = 0;
    // bytes[16] is the 11th name byte, so a NUL there leaves the ten letters a to j.
    EXPECT_EQ(saverNameOf(decodeInstallerHeader(bytes)), "abcdefghij");
}

TEST(PackageFormat, NameLengthByteIsTheOnlyLimit) {
    Bytes bytes{};
    std::uint8_t* e = &bytes[slotOffset(10)];
    e[0] = 255;
    for (int i = 1; i <= 255; ++i) e[i] = 'n';
    // A length of 255 is the longest name there can be; it fills e[1] to e[255], right up to
    // startOffset at e[256].
    EXPECT_EQ(decodeInstallerHeader(bytes).entries[10].name, std::string(255, 'n'));

    // Bytes past the length are ignored, NUL inside the length is kept.
    e[0] = 3;
    e[2] = 0;
    EXPECT_EQ(decodeInstallerHeader(bytes).entries[10].name, std::string("n\0n", 3));

    // An over-long name is cut to what the length byte can say.
    InstallerHeader header;
    header.entries[10].name = std::string(300, 'z');
    encodeInstallerHeader(header, bytes);
    EXPECT_EQ(e[0], 255);
    EXPECT_EQ(decodeInstallerHeader(bytes).entries[10].name, std::string(255, 'z'));
    EXPECT_EQ(le32(e + 256), 0);  // the name did not spill into startOffset
}

TEST(PackageFormat, EndOffsetIsInclusive) {
    // One stored byte: end == start. None: end == start - 1.
    InstallerHeader header;
    header.entries[1] = {"impborl.dat", 4000, 4000, 4, false, 0};
    header.entries[2] = {"x", 4000, 3999, 4, false, 0};
    Bytes bytes{};
    encodeInstallerHeader(header, bytes);
    const InstallerHeader back = decodeInstallerHeader(bytes);
    // The stored length is end - start + 1: 4000 - 4000 + 1 = 1 byte, and 3999 - 4000 + 1 = 0
    // bytes.
    EXPECT_EQ(back.entries[1].endOffset - back.entries[1].startOffset + 1, 1);
    EXPECT_EQ(back.entries[2].endOffset - back.entries[2].startOffset + 1, 0);
}

TEST(PackageFormat, SaverDataRecordFields) {
    SaverDataRecord record;
    // The 0x5A fill shows which bytes the setters write and which they leave alone.
    record.bytes.fill(0x5A);
    record.setDataFileCount(1010);
    record.setFirstDataFileMode(3);
    // The count sits at byte 212 and the first file's mode at byte 1204, each as 32 bits
    // little-endian.
    EXPECT_EQ(le32(&record.bytes[212]), 1010);
    EXPECT_EQ(le32(&record.bytes[1204]), 3);
    EXPECT_EQ(record.dataFileCount(), 1010);
    EXPECT_EQ(record.firstDataFileMode(), 3);
    // The engine's settings around the two fields pass through untouched.
    EXPECT_EQ(record.bytes[211], 0x5A);
    EXPECT_EQ(record.bytes[216], 0x5A);
    EXPECT_EQ(record.bytes[1203], 0x5A);
    EXPECT_EQ(record.bytes[1208], 0x5A);
    // The count is signed: -1 is read back as -1.
    record.setDataFileCount(-1);
    EXPECT_EQ(record.dataFileCount(), -1);
}

TEST(PackageFormat, DataFileRecordLayout) {
    std::array<std::uint8_t, kDataFileRecordSize> bytes;
    bytes.fill(0xEE);
    // kDataFileTypeCopy is stored as 3 in byte 0; byte 1 is zero, the name field runs from byte 2
    // to 257, and the data offset sits at byte 260.
    encodeDataFileRecord({kDataFileTypeCopy, "pics\\a.jpg", 0x00ABCDEF}, bytes);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2])), "pics\\a.jpg");
    EXPECT_EQ(le32(&bytes[260]), 0x00ABCDEF);
    const DataFileRecord back = decodeDataFileRecord(bytes);
    EXPECT_EQ(back.fileType, 3);
    EXPECT_EQ(back.fileName, "pics\\a.jpg");
    EXPECT_EQ(back.dataOffset, 0x00ABCDEF);

    // A name that fills all 256 bytes has no NUL; decoding stops at the field's end.
    encodeDataFileRecord({0, std::string(256, 'q'), 7}, bytes);
    const DataFileRecord full = decodeDataFileRecord(bytes);
    EXPECT_EQ(full.fileName, std::string(256, 'q'));
    EXPECT_EQ(full.dataOffset, 7);
}

TEST(PackageFormat, DataBlockHeaderLayout) {
    std::array<std::uint8_t, kDataBlockHeaderSize> bytes;
    bytes.fill(0x11);
    // fileSize 1000, compressedSize 600 and compressed 1 go to bytes 8, 12 and 16.
    encodeDataBlockHeader({1000, 600, 1}, bytes);
    EXPECT_EQ(le32(&bytes[8]), 1000);
    EXPECT_EQ(le32(&bytes[12]), 600);
    EXPECT_EQ(le32(&bytes[16]), 1);
    // Sampled bytes outside those three fields must be cleared from the 0x11 fill.
    for (std::size_t i : {0u, 7u, 20u, 43u}) EXPECT_EQ(bytes[i], 0) << i;
    const DataBlockHeader back = decodeDataBlockHeader(bytes);
    EXPECT_EQ(back.fileSize, 1000);
    EXPECT_EQ(back.compressedSize, 600);
    EXPECT_EQ(back.compressed, 1);
}

TEST(PackageFormat, LittleEndianHelpersStayInsideTheSpan) {
    std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    // Offset 1 reads bytes 2, 3, 4 and 5 lowest first, giving 0x05040302.
    EXPECT_EQ(loadLittleEndian32(bytes, 1), 0x05040302);
    EXPECT_EQ(loadLittleEndian32(bytes, 2), 0);  // would need bytes 2..5
    // A read that does not fit gives 0 instead of reading past the end.
    EXPECT_EQ(loadLittleEndian32(bytes, 99), 0);
    storeLittleEndian32(bytes, 2, -1);  // refused: would write past the end
    EXPECT_EQ(bytes[4], 5);
    // At offset 0, -1 writes FF into bytes 0 to 3 and leaves byte 4 alone.
    storeLittleEndian32(bytes, 0, -1);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[4], 5);
}

TEST(PackageChecksumRecord, SitsInSlotZerosIgnoredNameBytes) {
    Bytes bytes;
    bytes.fill(0xAA);
    InstallerHeader header;
    header.entries[1].name = "impborl.dat";
    encodeInstallerHeader(header, bytes);
    const Bytes before = bytes;
    // Written into an already encoded header: an 8-byte marker at 73, the CRC at 81 and the
    // covered length at 85, so bytes 73 to 88 change.
    encodePackageChecksum({0x89ABCDEF, 0x00012345}, bytes);

    // Header offset 72 is slot 0's length byte; the record follows it.
    EXPECT_EQ(bytes[72], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[73]), 8), "NRVCRC3C");
    EXPECT_EQ(static_cast<std::uint32_t>(le32(&bytes[81])), 0x89ABCDEFu);
    EXPECT_EQ(bytes[81], 0xEF);
    EXPECT_EQ(le32(&bytes[85]), 0x00012345);
    // Everything outside the 16-byte record, including slot 0's length byte at 72, must stay as
    // the header encoder wrote it.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i < 73 || i >= 89) {
            EXPECT_EQ(bytes[i], before[i]) << "byte " << i;
        }
    }
    // Slot 0 still reads as empty, with the fields it had.
    const InstallerHeader back = decodeInstallerHeader(bytes);
    EXPECT_TRUE(back.entries[0].name.empty());
    EXPECT_EQ(back.entries[0].startOffset, 0);
    // Start 0 and end -1 is, by the inclusive end rule, an entry of zero bytes.
    EXPECT_EQ(back.entries[0].endOffset, -1);
    EXPECT_EQ(back.entries[1].name, "impborl.dat");

    const auto decoded = decodePackageChecksum(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->crc, 0x89ABCDEFu);
    EXPECT_EQ(decoded->coveredLength, 0x00012345u);
}

TEST(PackageChecksumRecord, NoMarkerOrANamedSlotZeroMeansNoRecord) {
    Bytes bytes{};
    EXPECT_FALSE(decodePackageChecksum(bytes).has_value());  // an older package: all zero
    encodePackageChecksum({1, 4000}, bytes);
    ASSERT_TRUE(decodePackageChecksum(bytes).has_value());
    // Changing either end of the marker drops the record, so all eight bytes are compared.
    for (std::size_t at : {std::size_t{73}, std::size_t{80}}) {  // first and last marker byte
        Bytes damaged = bytes;
        damaged[at] ^= 0x20;
        EXPECT_FALSE(decodePackageChecksum(damaged).has_value()) << at;
    }
    Bytes named = bytes;
    // A non-zero length byte means slot 0 has a real name, and bytes 73 onward are then name text,
    // not a record.
    named[72] = 1;  // a slot 0 with a name of its own
    EXPECT_FALSE(decodePackageChecksum(named).has_value());
}

TEST(PackageChecksumRecord, MaskClearsTheCrcFieldWhereverBlocksAreCut) {
    // Blocks that hold the field whole, cut it, just touch it, or lie beside it.
    const struct {
        std::uint32_t offset;
        std::size_t size;
        std::size_t firstZero;  // within the block
        std::size_t zeros;
    } cases[] = {
        {0, 200, 81, 4}, {80, 3, 1, 2}, {83, 10, 0, 2}, {84, 1, 0, 1},
        {85, 10, 0, 0},  {0, 81, 0, 0}, {81, 4, 0, 4},  {0, 82, 81, 1},
    };
    // For example, offset 80 and size 3 cover header bytes 80 to 82, so block indexes 1 and 2,
    // which are header bytes 81 and 82, are cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
        // Filled with 0xFF so that every cleared byte shows as 0.
        std::vector<std::uint8_t> block(c.size, 0xFF);
        maskPackageChecksumField(block, c.offset);
        for (std::size_t i = 0; i < block.size(); ++i) {
            const bool zero = i >= c.firstZero && i < c.firstZero + c.zeros;
            EXPECT_EQ(block[i], zero ? 0 : 0xFF) << i;
        }
    }
}

}  // namespace
