// Installers whose packages say what no authoring tool would write: the recipe's complete, valid
// package built with the tool's library, then changed where the case differs, in the manifest,
// the saver data file or the header itself. The package checksum is written again over the
// changed package, so the stub reaches the case instead of stopping at -550.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/package_format.h"
#include "tests/e2e/test_installer.h"

namespace e2e {

// Where the package lies in its installer file, for edits that point at the file's parts.
struct InstallerLayout {
    std::int32_t headerOffset = 0;  // INSTALLER_SIZE_IN_BYTES: the stub ends here
    std::int32_t fileSize = 0;
};

struct HostilePackage {
    InstallerRecipe recipe;
    // The saver data file of slot 8, as built from the recipe.
    std::function<void(std::vector<std::uint8_t>& saverData)> editSaverData;
    // The decoded header, encoded again afterwards.
    std::function<void(InstallerHeader& header, const InstallerLayout& layout)> editHeader;
    // The header's bytes as encoded, for what the decoded form cannot hold (bytes the stub
    // must not read).
    std::function<void(MutableHeaderBytes bytes)> editHeaderBytes;
};

// The installer file, checksum included; empty (and error set) when the tool's library refused.
std::vector<std::uint8_t> buildHostileInstaller(const HostilePackage& package, std::string& error);

// The header of a built installer.
InstallerHeader headerOf(const std::vector<std::uint8_t>& installer);

// Edits of one data file's record in a saver data file (number from 1), and of its data
// block's header.
void setDataFileName(std::vector<std::uint8_t>& saverData, int number, const std::string& name);
// The record's raw name field (256 bytes) and the two padding bytes after it.
void setDataFileNameBytes(std::vector<std::uint8_t>& saverData, int number,
                          const std::string& bytes);
void setDataFileCount(std::vector<std::uint8_t>& saverData, std::int32_t count);
std::int32_t dataOffsetOf(const std::vector<std::uint8_t>& saverData, int number);
void setDataOffset(std::vector<std::uint8_t>& saverData, int number, std::int32_t offset);
// A field of the number's DataBlockHeader (8 fileSize, 12 compressedSize, 16 compressed).
std::int32_t blockFieldOf(const std::vector<std::uint8_t>& saverData, int number,
                          std::size_t field);
void setBlockField(std::vector<std::uint8_t>& saverData, int number, std::size_t field,
                   std::int32_t value);

inline constexpr std::size_t kBlockFileSize = 8;
inline constexpr std::size_t kBlockCompressedSize = 12;

}  // namespace e2e
