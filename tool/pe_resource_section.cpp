/*
 * Reads a PE program's resource tree, rebuilds a stub around a new tree, and computes and stamps
 * the PE checksum. readHeaders parses the DOS, COFF and optional headers and the section table
 * into Headers, and every public function starts from that. replaceProgramResources accepts .rsrc
 * only when it is the last section or followed by .reloc alone. It writes the new tree where .rsrc
 * began, moves .reloc and any trailing COFF symbol table behind it, and patches section headers,
 * data directories, SizeOfInitializedData and SizeOfImage. updatePeChecksum must run after every
 * other edit, because the sum covers the whole file.
 */
#include "tool/pe_resource_section.h"

#include <cstring>

#include "tool/little_endian.h"

namespace {

constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kResourceDirectory = 2;    // IMAGE_DIRECTORY_ENTRY_RESOURCE
constexpr std::size_t kRelocationDirectory = 5;  // IMAGE_DIRECTORY_ENTRY_BASERELOC
constexpr std::size_t kChecksumAt = 64;          // in the optional header, PE32 and PE32+
constexpr std::uint32_t kInitializedData = 0x40;  // IMAGE_SCN_CNT_INITIALIZED_DATA

struct Section {
    std::string name;
    std::size_t headerAt = 0;
    std::uint32_t virtualSize = 0, virtualAddress = 0, rawSize = 0, rawAt = 0;
    std::uint32_t characteristics = 0;
};

struct Headers {
    std::size_t coffAt = 0;
    std::uint32_t symbolTableAt = 0;  // PointerToSymbolTable: the strip tool leaves the string
                                      // table with long section names (".eh_frame") there
    std::size_t optionalAt = 0;
    std::size_t directoriesAt = 0;
    std::uint32_t directoryCount = 0;
    std::uint32_t sectionAlignment = 0, fileAlignment = 0;
    std::vector<Section> sections;

    // Each data directory entry is 8 bytes: an address, then a size.
    std::size_t directoryAt(std::size_t index) const { return directoriesAt + 8 * index; }
    // readHeaders clamps directoryCount, so a true result also means the entry lies inside the
    // optional header.
    bool hasDirectory(std::size_t index) const { return index < directoryCount; }
};

bool readHeaders(std::span<const std::uint8_t> image, Headers& h, std::string& error) {
    // The error is preset so that every early false return carries it. It is cleared only on
    // success.
    error = "not a Windows program (no PE headers)";
    if (!fits(image, 0, 0x40) || image[0] != 'M' || image[1] != 'Z') return false;
    const std::uint32_t peAt = load32(image, 0x3C);
    if (!fits(image, peAt, 4 + kCoffHeaderSize) || std::memcmp(&image[peAt], "PE\0\0", 4) != 0)
        return false;
    const std::size_t coffAt = peAt + 4;
    h.coffAt = coffAt;
    h.symbolTableAt = load32(image, coffAt + 8);
    const std::uint16_t sectionCount = load16(image, coffAt + 2);
    const std::uint16_t optionalSize = load16(image, coffAt + 16);
    h.optionalAt = coffAt + kCoffHeaderSize;
    // 96 bytes reach PE32's NumberOfRvaAndSizes. PE32+'s count at 108 is checked separately below.
    if (!fits(image, h.optionalAt, optionalSize) || optionalSize < 96) return false;
    const std::uint16_t magic = load16(image, h.optionalAt);
    if (magic != 0x10B && magic != 0x20B) return false;
    const std::size_t countAt = h.optionalAt + (magic == 0x20B ? 108 : 92);
    h.directoriesAt = countAt + 4;
    if (countAt + 4 > h.optionalAt + optionalSize) return false;
    // The count is clamped to the room left. For example, a PE32 optionalSize of 224 leaves (224 -
    // 96) / 8 = 16 entries, so a declared count of 20 becomes 16.
    h.directoryCount = std::min<std::uint32_t>(
        load32(image, countAt),
        static_cast<std::uint32_t>((h.optionalAt + optionalSize - h.directoriesAt) / 8));
    h.sectionAlignment = load32(image, h.optionalAt + 32);
    h.fileAlignment = load32(image, h.optionalAt + 36);
    const std::size_t tableAt = h.optionalAt + optionalSize;
    if (!fits(image, tableAt, std::size_t{sectionCount} * kSectionHeaderSize)) return false;
    h.sections.clear();
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = tableAt + i * kSectionHeaderSize;
        Section s;
        s.headerAt = at;
        // Section names fill 8 bytes and have no NUL when all 8 are used, so strnlen stops at 8.
        s.name.assign(reinterpret_cast<const char*>(&image[at]),
                      strnlen(reinterpret_cast<const char*>(&image[at]), 8));
        s.virtualSize = load32(image, at + 8);
        s.virtualAddress = load32(image, at + 12);
        s.rawSize = load32(image, at + 16);
        s.rawAt = load32(image, at + 20);
        s.characteristics = load32(image, at + 36);
        h.sections.push_back(s);
    }
    error.clear();
    return true;
}

// Alignment 0 returns the value unchanged. Otherwise it rounds up: 0x1234 at 0x200 gives 0x1400.
std::uint32_t alignUp(std::uint64_t value, std::uint32_t alignment) {
    if (alignment == 0) return static_cast<std::uint32_t>(value);
    return static_cast<std::uint32_t>((value + alignment - 1) / alignment * alignment);
}

// When no section matches, index is left at sections.size().
const Section* sectionNamed(const Headers& h, std::string_view name, std::size_t& index) {
    for (index = 0; index < h.sections.size(); ++index) {
        if (h.sections[index].name == name) return &h.sections[index];
    }
    return nullptr;
}

}  // namespace

bool readProgramResources(std::span<const std::uint8_t> program, ProgramResources& resources,
                          std::string& error) {
    resources = ProgramResources{};
    Headers h;
    if (!readHeaders(program, h, error)) return false;
    // A program without a resource directory slot is not an error, and present stays false.
    if (!h.hasDirectory(kResourceDirectory)) return true;
    const std::uint32_t rva = load32(program, h.directoryAt(kResourceDirectory));
    const std::uint32_t size = load32(program, h.directoryAt(kResourceDirectory) + 4);
    if (rva == 0 && size == 0) return true;
    for (const Section& s : h.sections) {
        // The section holding rva is found using the larger of its virtual and raw sizes.
        if (rva < s.virtualAddress || rva - s.virtualAddress >= std::max(s.virtualSize, s.rawSize))
            continue;
        if (!fits(program, s.rawAt, s.rawSize)) {
            error = "the section " + s.name + " that holds the resources runs past the file";
            return false;
        }
        const auto section = program.subspan(s.rawAt, s.rawSize);
        const std::uint32_t treeAt = rva - s.virtualAddress;
        // treeAt is clamped so subspan cannot go past the section's raw bytes.
        if (!readResourceTree(section.subspan(std::min<std::size_t>(treeAt, section.size())),
                              rva, resources.entries, error)) {
            return false;
        }
        resources.present = true;
        resources.sectionFileOffset = s.rawAt;
        resources.sectionFileSize = s.rawSize;
        return true;
    }
    error = "the resource directory lies in no section";
    return false;
}

bool replaceProgramResources(std::vector<std::uint8_t>& stub,
                             const std::vector<ResourceEntry>& entries, std::string& error) {
    Headers h;
    if (!readHeaders(stub, h, error)) return false;
    std::size_t index = 0;
    const Section* found = sectionNamed(h, ".rsrc", index);
    // Besides .rsrc, a relocation directory slot must exist, because its entry may be rewritten
    // below.
    if (found == nullptr || !h.hasDirectory(kRelocationDirectory)) {
        error = "the stub has no resource section (.rsrc) for the installer's icon and version";
        return false;
    }
    const Section resources = *found;
    std::vector<Section> moved(h.sections.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                               h.sections.end());
    // Only .reloc may follow .rsrc, because it is the one section whose moved address this code
    // patches.
    if (moved.size() > 1 || (moved.size() == 1 && moved[0].name != ".reloc")) {
        const Section& other = moved[0].name == ".reloc" ? moved[1] : moved[0];
        error = "the stub's resource section is followed by " + other.name +
                ", which the tool cannot move (only .reloc may follow .rsrc)";
        return false;
    }
    // After the last section only the COFF symbol and string tables may follow; they move
    // with it.
    const Section& last = h.sections.back();
    const std::uint64_t sectionsEnd = std::uint64_t{last.rawAt} + last.rawSize;
    // Symbols count as following only when PointerToSymbolTable points exactly at the end of the
    // last section's raw data.
    const bool symbolsFollow = h.symbolTableAt != 0 && h.symbolTableAt == sectionsEnd;
    if (sectionsEnd > stub.size() || (sectionsEnd != stub.size() && !symbolsFollow) ||
        (!moved.empty() && moved[0].rawAt != resources.rawAt + resources.rawSize)) {
        error = "the stub's sections do not end its file back to back (bytes after .rsrc, or "
                "a package already appended)";
        return false;
    }
    // The symbols are copied out before the stub is cut at .rsrc.
    const std::vector<std::uint8_t> symbols(stub.begin() + static_cast<std::ptrdiff_t>(sectionsEnd),
                                            stub.end());

    const std::vector<std::uint8_t> tree = writeResourceTree(entries, resources.virtualAddress);
    const std::uint32_t treeSize = static_cast<std::uint32_t>(tree.size());
    // The raw size is padded to FileAlignment: a 0x5A3-byte tree with alignment 0x200 takes 0x600
    // bytes.
    const std::uint32_t rawSize = alignUp(treeSize, h.fileAlignment);
    std::vector<std::uint8_t> tail(tree);
    tail.resize(rawSize, 0);
    std::uint32_t relocationAddress = 0;
    if (!moved.empty()) {
        const Section& reloc = moved[0];
        tail.insert(tail.end(), stub.begin() + reloc.rawAt, stub.begin() + reloc.rawAt + reloc.rawSize);
        // .reloc moves to the next section-aligned address after the tree. For example, .rsrc at
        // 0x5000 with a 0x1800-byte tree and alignment 0x1000 puts .reloc at 0x7000.
        relocationAddress = alignUp(std::uint64_t{resources.virtualAddress} + treeSize,
                                    h.sectionAlignment);
    }
    // SizeOfImage becomes the end of the last section's memory, rounded up to SectionAlignment.
    const std::uint32_t endAddress =
        moved.empty() ? alignUp(std::uint64_t{resources.virtualAddress} + treeSize, h.sectionAlignment)
                      : alignUp(std::uint64_t{relocationAddress} +
                                    std::max(moved[0].virtualSize, moved[0].rawSize),
                                h.sectionAlignment);

    // Cutting at .rsrc's raw start drops the old tree, .reloc and the symbols, which are then
    // appended again in order.
    stub.resize(resources.rawAt);
    stub.insert(stub.end(), tail.begin(), tail.end());
    const auto newSymbolsAt = static_cast<std::uint32_t>(stub.size());
    stub.insert(stub.end(), symbols.begin(), symbols.end());
    std::span<std::uint8_t> out(stub);
    if (symbolsFollow) store32(out, h.coffAt + 8, newSymbolsAt);
    // The section keeps its virtual address, and the tree starts at it, so the resource directory
    // points at the section start.
    store32(out, resources.headerAt + 8, treeSize);
    store32(out, resources.headerAt + 16, rawSize);
    store32(out, h.directoryAt(kResourceDirectory), resources.virtualAddress);
    store32(out, h.directoryAt(kResourceDirectory) + 4, treeSize);
    if (!moved.empty()) {
        const Section& reloc = moved[0];
        store32(out, reloc.headerAt + 12, relocationAddress);
        // .reloc's raw data now begins right after the padded tree.
        store32(out, reloc.headerAt + 20, resources.rawAt + rawSize);
        const std::uint32_t directoryRva = load32(out, h.directoryAt(kRelocationDirectory));
        // The relocation directory shifts by as much as its section moved, keeping its offset
        // within the section.
        if (directoryRva >= reloc.virtualAddress) {
            store32(out, h.directoryAt(kRelocationDirectory),
                    directoryRva - reloc.virtualAddress + relocationAddress);
        }
    }
    // SizeOfInitializedData sums the raw sizes of the initialised-data sections.
    if ((resources.characteristics & kInitializedData) != 0) {
        const std::uint32_t initialized = load32(out, h.optionalAt + 8);
        // The old raw size is swapped for the new one in the sum.
        store32(out, h.optionalAt + 8, initialized - resources.rawSize + rawSize);
    }
    store32(out, h.optionalAt + 56, endAddress);  // SizeOfImage
    return true;
}

// Computes the PE checksum: 16-bit little-endian words are summed with end-around carry, skipping
// the two words of the CheckSum field, and an odd last byte counts as a low byte. The byte count
// is then added: a folded sum of 0xABCD in a 0x1000-byte file gives 0xBBCD.
bool peChecksumOf(std::span<const std::uint8_t> file, std::uint32_t& computed,
                  std::uint32_t& recorded) {
    Headers h;
    std::string error;
    if (!readHeaders(file, h, error)) return false;
    const std::size_t fieldAt = h.optionalAt + kChecksumAt;
    recorded = load32(file, fieldAt);
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < file.size(); at += 2) {
        if (at == fieldAt || at == fieldAt + 2) continue;
        std::uint32_t word = file[at];
        if (at + 1 < file.size()) word |= std::uint32_t{file[at + 1]} << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    computed = static_cast<std::uint32_t>(sum + file.size());
    return true;
}

bool updatePeChecksum(std::vector<std::uint8_t>& file) {
    std::uint32_t computed = 0, recorded = 0;
    if (!peChecksumOf(file, computed, recorded)) return false;
    Headers h;
    std::string error;
    // readHeaders already succeeded inside peChecksumOf, and is repeated here only to find
    // optionalAt.
    readHeaders(file, h, error);
    store32(std::span(file), h.optionalAt + kChecksumAt, computed);
    return true;
}
