// The stub's resources inside its program file. The mingw linker puts .rsrc after every other
// section but the base relocations (.reloc); the table of relocations holds addresses of the
// code and data, never its own, so the tool can move it. Replacing the resources therefore
// rewrites .rsrc in place, at the same address, with the new size, moves .reloc behind it, and
// fixes what the headers say of both: the section sizes, the resource and relocation data
// directories, SizeOfInitializedData and SizeOfImage. Sections before .rsrc, and with them the
// code and INSTALLER_SIZE_IN_BYTES, keep their places byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tool/resource_tree.h"

struct ProgramResources {
    bool present = false;  // the program has a .rsrc section and a resource data directory
    std::uint32_t sectionFileOffset = 0;
    std::uint32_t sectionFileSize = 0;  // SizeOfRawData
    std::vector<ResourceEntry> entries;
};

// Reads the resources of a program file (a stub, or an installer with its package behind).
// False with error when the headers or the tree cannot be read; true with present false for a
// program without resources.
bool readProgramResources(std::span<const std::uint8_t> program, ProgramResources& resources,
                          std::string& error);

// Replaces the resources of a stub (a program file with nothing after its last section). False
// with error, the stub unchanged, when it has no .rsrc, when a section other than .reloc
// follows .rsrc, or when bytes follow the last section.
bool replaceProgramResources(std::vector<std::uint8_t>& stub,
                             const std::vector<ResourceEntry>& entries, std::string& error);

// Sets the PE checksum of a whole file to what the image loader's algorithm gives (16-bit
// one's-complement sum of the file, the checksum field counted as zero, plus the file size).
// False when the file has no PE headers.
bool updatePeChecksum(std::vector<std::uint8_t>& file);
// The checksum a file should carry, and the one it carries.
bool peChecksumOf(std::span<const std::uint8_t> file, std::uint32_t& computed,
                  std::uint32_t& recorded);
