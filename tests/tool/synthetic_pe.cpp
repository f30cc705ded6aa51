/*
 * Builds an in-memory PE image for the tool's tests: an MZ header, a PE signature, a COFF header,
 * an optional header and a section table, each field written little-endian at its fixed offset.
 * The size sections always follow the headers. The code and resource sections are added only when
 * the options ask for them. Options decide the layout in one pass: first the offsets and the
 * buffer length, then the header fields, then sections appended in table order. Every later RVA is
 * 0x1000 times the section's index plus one. sampleStubResources supplies entries that can be
 * passed as the resources option.
 */
#include "tests/tool/synthetic_pe.h"

#include <cstring>

#include "tool/icon_file.h"
#include "tool/version_info.h"

namespace {

// Little-endian, like every PE field; the caller must already have sized b to cover at+1.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<ResourceEntry> sampleStubResources() {
    const std::string manifest =
        "<assembly><trustInfo><security><requestedPrivileges>"
        "<requestedExecutionLevel level=\"highestAvailable\" uiAccess=\"false\"/>"
        "</requestedPrivileges></security></trustInfo></assembly>";
    IconImage image;
    image.width = image.height = 16;
    image.planes = 1;
    image.bitCount = 4;
    // 40-byte BITMAPINFOHEADER, 16 four-byte palette colours, a 4-bit XOR mask of 16 rows of 8
    // bytes and a 1-bit AND mask of 16 rows padded to 4 bytes.
    image.bytes.assign(40 + 64 + 128 + 64, 0);
    // Low byte of biSize; the other header fields stay zero.
    image.bytes[0] = 40;
    VersionInfo version;
    version.fileVersion = version.productVersion = {1, 0, 0, 0};
    version.strings = {{"ProductName", "Screen Saver"}};
    return {{kResourceManifest, 1, 0x409, {manifest.begin(), manifest.end()}},
            {kResourceIcon, 1, 0x409, image.bytes},
            {kResourceGroupIcon, 1, 0x409, encodeIconGroup({image}, 1)},
            {kResourceVersion, 1, 0x409, encodeVersionInfo(version)}};
}

std::vector<std::uint8_t> makeSyntheticPe(const SyntheticPeOptions& options) {
    // e_lfanew: compact puts the PE header right after the 64-byte MZ header.
    const std::size_t peAt = options.compact ? 0x40 : 0x80;
    // Standard optional header sizes with 16 data directories.
    const std::uint16_t optionalSize = options.pe32Plus ? 240 : 224;
    const int codeSections = options.compact ? 0 : 1;
    const bool resources = options.resources && !options.compact;
    const int extraSections =
        resources ? 1 + (options.relocations ? 1 : 0) + (options.afterResources.empty() ? 0 : 1)
                  : 0;
    const int sections = codeSections + options.sizeSectionCount + extraSections;
    // Signature 4 plus COFF header 20, e.g. non-compact PE32: 0x80 + 24 + 224 = 0x178.
    const std::size_t tableAt = peAt + 4 + 20 + optionalSize;
    // Compact PE32 with one size section: 0x40 + 248 = 0x138, plus 40 gives 0x160, a 0x360-byte
    // buffer.
    const std::size_t textAt = options.compact ? tableAt + 40 * sections : 0x400;
    const std::size_t textSize = options.compact ? 0 : 0x200;
    std::vector<std::uint8_t> b(
        textAt + textSize + options.sizeSectionRawSize * (options.compact ? sections : 2), 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, peAt);
    std::memcpy(&b[peAt], "PE\0\0", 4);
    // x64 or i386 machine type.
    put16(b, peAt + 4, options.pe32Plus ? 0x8664 : 0x14C);
    put16(b, peAt + 6, static_cast<std::uint16_t>(sections));
    // SizeOfOptionalHeader, at COFF offset 16.
    put16(b, peAt + 20, optionalSize);
    put16(b, peAt + 24, options.pe32Plus ? 0x20B : 0x10B);

    auto section = [&](int index, const std::string& name, std::uint32_t rawAt,
                       std::uint32_t rawSize) {
        const std::size_t at = tableAt + 40 * index;
        std::memcpy(&b[at], name.data(), std::min<std::size_t>(name.size(), 8));
        put32(b, at + 8, 4);                      // VirtualSize
        // Each section gets a page of its own, so its RVA follows from its index alone.
        put32(b, at + 12, 0x1000 * (index + 1));  // VirtualAddress
        put32(b, at + 16, rawSize);
        put32(b, at + 20, rawAt);
    };
    if (codeSections == 1) {
        section(0, ".text", textAt, 0x200);
        // Filled with the x86 ret opcode.
        std::memset(&b[textAt], 0xC3, 0x200);
    }
    for (int i = 0; i < options.sizeSectionCount; ++i) {
        const std::uint32_t rawAt =
            static_cast<std::uint32_t>(textAt + textSize + i * options.sizeSectionRawSize);
        section(codeSections + i, options.sizeSectionName, rawAt, options.sizeSectionRawSize);
        // Only when the section holds at least 4 bytes; a smaller one stays all zeros.
        if (options.sizeSectionRawSize >= 4) put32(b, rawAt, 0x7FFFFFFF);
    }
    const std::size_t optionalAt = peAt + 24;
    // CheckSum sits at offset 64 in both optional header formats.
    put32(b, optionalAt + 64, options.checksum);
    // Without resources, alignments and data directories stay zero.
    if (!resources) return b;

    put32(b, optionalAt + 32, 0x1000);  // SectionAlignment
    put32(b, optionalAt + 36, 0x200);   // FileAlignment
    // NumberOfRvaAndSizes; the directories follow it, 8 bytes each.
    const std::size_t countAt = optionalAt + (options.pe32Plus ? 108 : 92);
    put32(b, countAt, 16);
    int index = codeSections + options.sizeSectionCount;
    const auto rva = [](int i) { return static_cast<std::uint32_t>(0x1000 * (i + 1)); };
    // Built for the RVA .rsrc will get, since the tree's data entries point by RVA.
    const auto tree = writeResourceTree(*options.resources, rva(index));
    // Rounded up to the file alignment, e.g. 0x2A0 becomes 0x400.
    const auto rawSize = static_cast<std::uint32_t>((tree.size() + 0x1FF) & ~std::size_t{0x1FF});
    auto rawAt = static_cast<std::uint32_t>(b.size());
    b.resize(rawAt + rawSize, 0);
    std::copy(tree.begin(), tree.end(), b.begin() + rawAt);
    section(index, ".rsrc", rawAt, rawSize);
    // VirtualSize becomes the tree's exact length, not the padded one.
    put32(b, tableAt + 40 * index + 8, static_cast<std::uint32_t>(tree.size()));
    put32(b, tableAt + 40 * index + 36, 0xC0000040);  // initialised data, read and write
    // Data directory 2, the resource table.
    put32(b, countAt + 4 + 8 * 2, rva(index));
    put32(b, countAt + 4 + 8 * 2 + 4, static_cast<std::uint32_t>(tree.size()));
    // SizeOfInitializedData: one 0x200 block per size section plus one more, plus the padded tree.
    put32(b, optionalAt + 8, 0x200 * (options.sizeSectionCount + 1) + rawSize);
    auto addSection = [&](const std::string& name) {
        ++index;
        rawAt = static_cast<std::uint32_t>(b.size());
        b.resize(rawAt + 0x200);
        // Bytes count 1, 2, … and wrap to 0 after 255.
        for (std::size_t i = 0; i < 0x200; ++i) b[rawAt + i] = static_cast<std::uint8_t>(i + 1);
        section(index, name, rawAt, 0x200);
    };
    // This section, when named, comes before .reloc, so .reloc is always last.
    if (!options.afterResources.empty()) addSection(options.afterResources);
    if (options.relocations) {
        addSection(".reloc");
        // Data directory 5, base relocations, 4 bytes long.
        put32(b, countAt + 4 + 8 * 5, rva(index));
        put32(b, countAt + 4 + 8 * 5 + 4, 4);
    }
    // One page past the last section, e.g. index 3 gives 0x5000.
    put32(b, optionalAt + 56, rva(index + 1));  // SizeOfImage
    if (options.stringTable) {
        // COFF offset 8; NumberOfSymbols stays 0, so the string table starts right there.
        put32(b, peAt + 12, static_cast<std::uint32_t>(b.size()));  // PointerToSymbolTable
        // A 4-byte length of 14 that counts itself, then the name and its NUL.
        const char table[] = "\x0e\0\0\0.eh_frame";
        b.insert(b.end(), table, table + 14);
    }
    return b;
}
