/*
 * Turns a .rsrc resource directory into a flat list of (type, id, language, data) entries and back
 * again. Reading recurses through TreeReader from the root and copies each leaf's data out of the
 * section at its RVA minus sectionRva. Writing groups the entries into nested sorted maps and
 * sizes every directory first. It then fills the directories, the data entries and the aligned
 * data in one pass over the same maps, so the section must be mapped at the sectionRva it was
 * written for.
 */
#include "tool/resource_tree.h"

#include <algorithm>
#include <map>

#include "tool/little_endian.h"

namespace {

constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;
// The same high bit flags a subdirectory target in an entry's second word and a string name in its
// first word.
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::uint32_t kNameBit = 0x80000000u;

// One walk over a section: the section and its RVA, plus the caller's entry list and error string,
// both filled by reference.
struct TreeReader {
    std::span<const std::uint8_t> section;
    std::uint32_t sectionRva;
    std::vector<ResourceEntry>& entries;
    std::string& error;
    // Directories may share subdirectories and data entries, so a hostile tree of a few KB
    // could list billions of resources. A real one lists each resource's data once: no more
    // leaves than data entries fit, no more data than the section holds.
    std::size_t dataBytes = 0;

    bool fail(const std::string& text) {
        error = "the resource directory " + text;
        return false;
    }

    // level 0: types, 1: ids, 2: languages.
    bool readDirectory(std::uint32_t at, int level, ResourceEntry path) {
        if (!fits(section, at, kDirectoryHeaderSize)) return fail("runs past its section");
        // Bytes 12 and 14 hold the named and numbered entry counts; both are summed so that a
        // named entry is reached and refused rather than skipped.
        const std::size_t count = std::size_t{load16(section, at + 12)} + load16(section, at + 14);
        if (!fits(section, at + kDirectoryHeaderSize, count * kDirectoryEntrySize)) {
            return fail("runs past its section");
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entryAt = at + kDirectoryHeaderSize + i * kDirectoryEntrySize;
            const std::uint32_t name = load32(section, entryAt);
            const std::uint32_t target = load32(section, entryAt + 4);
            if ((name & kNameBit) != 0 || name > 0xFFFF) return fail("uses names, not numbers");
            const auto id = static_cast<std::uint16_t>(name);
            (level == 0 ? path.type : level == 1 ? path.id : path.language) = id;
            const bool subdirectory = (target & kSubdirectoryBit) != 0;
            // Only levels 0 and 1 may point to subdirectories and only level 2 to data entries,
            // which also caps recursion at three calls deep, even for a tree that points back at
            // itself.
            if (subdirectory != (level < 2)) return fail("is not three levels deep");
            if (subdirectory) {
                if (!readDirectory(target & ~kSubdirectoryBit, level + 1, path)) return false;
                continue;
            }
            if (!fits(section, target, kDataEntrySize)) return fail("runs past its section");
            const std::uint32_t dataRva = load32(section, target);
            const std::uint32_t size = load32(section, target + 4);
            // Checking dataRva against sectionRva first keeps the subtraction from wrapping
            // around.
            if (dataRva < sectionRva || !fits(section, dataRva - sectionRva, size)) {
                return fail("points to data outside its section");
            }
            dataBytes += size;
            // Example: a 4096-byte section admits at most 256 leaves and 4096 bytes of data in
            // all, however often directories repeat them.
            if (entries.size() >= section.size() / kDataEntrySize || dataBytes > section.size()) {
                return fail("lists more resources than its section holds");
            }
            const auto data = section.subspan(dataRva - sectionRva, size);
            path.data.assign(data.begin(), data.end());
            entries.push_back(path);
        }
        return true;
    }
};

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    store32(std::span(out), at, value);
}

}  // namespace

bool readResourceTree(std::span<const std::uint8_t> section, std::uint32_t sectionRva,
                      std::vector<ResourceEntry>& entries, std::string& error) {
    // Earlier contents are dropped; on failure the list keeps whatever leaves were read before the
    // error.
    entries.clear();
    TreeReader reader{section, sectionRva, entries, error};
    return reader.readDirectory(0, 0, ResourceEntry{});
}

std::vector<std::uint8_t> writeResourceTree(std::vector<ResourceEntry> entries,
                                            std::uint32_t sectionRva) {
    // type -> id -> language -> data; std::map keeps every level in ascending order.
    std::map<std::uint16_t, std::map<std::uint16_t, std::map<std::uint16_t, std::vector<std::uint8_t>>>>
        tree;
    for (ResourceEntry& entry : entries) {
        tree[entry.type][entry.id][entry.language] = std::move(entry.data);
    }
    auto directorySize = [](std::size_t count) {
        return kDirectoryHeaderSize + count * kDirectoryEntrySize;
    };
    // Offsets of every directory, breadth first as the resource compiler writes them.
    std::size_t next = directorySize(tree.size());
    std::size_t leaves = 0;
    for (const auto& [type, ids] : tree) next += directorySize(ids.size());
    for (const auto& [type, ids] : tree) {
        for (const auto& [id, languages] : ids) {
            next += directorySize(languages.size());
            leaves += languages.size();
        }
    }
    const std::size_t dataEntriesAt = next;
    std::size_t dataAt = dataEntriesAt + leaves * kDataEntrySize;

    std::vector<std::uint8_t> out(dataAt, 0);
    auto writeHeader = [&out](std::size_t at, std::size_t count) {
        // Only the numbered-entry count is set; the named count and the other header fields stay
        // zero from the vector's initialisation.
        out[at + 14] = static_cast<std::uint8_t>(count);
        out[at + 15] = static_cast<std::uint8_t>(count >> 8);
    };
    std::size_t typeDirAt = directorySize(tree.size());
    // The cursors walk the maps in the same order as the size pass above, so each directory lands
    // exactly where its parent's entry points.
    std::size_t idDirAt = typeDirAt;
    for (const auto& [type, ids] : tree) idDirAt += directorySize(ids.size());
    std::size_t leafAt = dataEntriesAt;

    writeHeader(0, tree.size());
    std::size_t typeIndex = 0;
    for (auto& [type, ids] : tree) {
        const std::size_t rootEntry = kDirectoryHeaderSize + kDirectoryEntrySize * typeIndex++;
        put32(out, rootEntry, type);
        put32(out, rootEntry + 4, static_cast<std::uint32_t>(typeDirAt) | kSubdirectoryBit);
        writeHeader(typeDirAt, ids.size());
        std::size_t idIndex = 0;
        for (auto& [id, languages] : ids) {
            const std::size_t typeEntry =
                typeDirAt + kDirectoryHeaderSize + kDirectoryEntrySize * idIndex++;
            put32(out, typeEntry, id);
            put32(out, typeEntry + 4, static_cast<std::uint32_t>(idDirAt) | kSubdirectoryBit);
            writeHeader(idDirAt, languages.size());
            std::size_t languageIndex = 0;
            for (auto& [language, data] : languages) {
                const std::size_t idEntry =
                    idDirAt + kDirectoryHeaderSize + kDirectoryEntrySize * languageIndex++;
                put32(out, idEntry, language);
                // Leaf targets carry no subdirectory bit: this is the offset of the resource's
                // 16-byte data entry.
                put32(out, idEntry + 4, static_cast<std::uint32_t>(leafAt));
                // Rounds up to a multiple of 8, e.g. 165 becomes 168; resize zero-fills the gap.
                dataAt = (dataAt + 7) & ~std::size_t{7};
                out.resize(dataAt + data.size(), 0);
                // The data entry records an RVA, sectionRva plus the offset; its code page and
                // reserved words stay zero.
                put32(out, leafAt, static_cast<std::uint32_t>(sectionRva + dataAt));
                put32(out, leafAt + 4, static_cast<std::uint32_t>(data.size()));
                std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(dataAt));
                dataAt += data.size();
                leafAt += kDataEntrySize;
            }
            idDirAt += directorySize(languages.size());
        }
        typeDirAt += directorySize(ids.size());
    }
    return out;
}

const ResourceEntry* findResource(const std::vector<ResourceEntry>& entries, std::uint16_t type,
                                  std::uint16_t id) {
    // Returns the first match in list order, so with several languages the earliest one listed
    // wins.
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const ResourceEntry& e) {
        return e.type == type && e.id == id;
    });
    return found == entries.end() ? nullptr : &*found;
}
