// The PE resource directory: the three-level tree (type, id, language) at the start of a .rsrc
// section, its data entries, and the data they point to by memory address (RVA). Only numeric
// types and ids are kept: the stub and the tool use no named resources.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr std::uint16_t kResourceIcon = 3;        // RT_ICON
inline constexpr std::uint16_t kResourceGroupIcon = 14;  // RT_GROUP_ICON
inline constexpr std::uint16_t kResourceVersion = 16;    // RT_VERSION
inline constexpr std::uint16_t kResourceManifest = 24;   // RT_MANIFEST

struct ResourceEntry {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const ResourceEntry&) const = default;
};

// Reads every entry of the tree in a section that the image maps at sectionRva. False with one
// line of error for a tree that points outside the section, nests deeper than three levels, or
// uses names.
bool readResourceTree(std::span<const std::uint8_t> section, std::uint32_t sectionRva,
                      std::vector<ResourceEntry>& entries, std::string& error);

// The section bytes for these entries, laid out as the mingw resource compiler lays them out:
// every directory (sorted by id, as the loader's binary search needs), then the data entries,
// then each resource's data aligned to 8. Entries with the same type, id and language: the
// last one wins.
std::vector<std::uint8_t> writeResourceTree(std::vector<ResourceEntry> entries,
                                            std::uint32_t sectionRva);

// The entry with this type and id (any language), or nullptr.
const ResourceEntry* findResource(const std::vector<ResourceEntry>& entries, std::uint16_t type,
                                  std::uint16_t id);
