// A small program file with just the PE headers the tool reads: enough to find, patch and
// read back INSTALLER_SIZE_IN_BYTES without a cross compiler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tool/resource_tree.h"

struct SyntheticPeOptions {
    bool pe32Plus = false;
    std::string sizeSectionName = ".instsz";  // empty: no such section
    std::uint32_t sizeSectionRawSize = 0x200;
    int sizeSectionCount = 1;
    // Headers, section table and size sections back to back, no code section, the PE header
    // right after the MZ header: the smallest stub the tool accepts (a few hundred bytes), for
    // the fuzzers, whose speed falls with the size of their inputs.
    bool compact = false;
    // Not compact only: a resource section with these entries and, after it, a .reloc section
    // of 0x200 bytes counting up from 1, both named by their data directories, as the mingw
    // linker lays out a stub. The file alignment is 0x200, the section alignment 0x1000.
    std::optional<std::vector<ResourceEntry>> resources{};
    bool relocations = true;       // with resources: the .reloc section after .rsrc
    std::string afterResources{};  // with resources: another section's name after .rsrc
    bool stringTable = false;      // a 14-byte COFF string table after the last section
    std::uint32_t checksum = 0;    // the PE checksum field
};

// The entries the resource stub carries by default: a manifest, an icon and a version.
std::vector<ResourceEntry> sampleStubResources();

std::vector<std::uint8_t> makeSyntheticPe(const SyntheticPeOptions& options = {});
