// libFuzzer target: an InstallerHeader from untrusted bytes, and every rule the stub applies to
// its slots before it touches a file: destination by kind, safe names, stored sizes, the preview's
// rename, the checksum record and the package check that runs while the working copy is made.
// Checks the rules' promises, that decoding what was encoded gives the same header back, and that
// the check's verdict does not depend on where the copy's blocks are cut.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "package/extraction_rules.h"
#include "package/package_format.h"
#include "package/package_integrity.h"

namespace {

bool sameEntry(const PackageEntry& a, const PackageEntry& b) {
    return a.name == b.name && a.startOffset == b.startOffset && a.endOffset == b.endOffset &&
           a.kind == b.kind && a.compressed == b.compressed && a.expandedSize == b.expandedSize;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The input as an installer whose package starts at headerPosition, scanned in blocks of
// blockSize as the copy reads it. The scan may zero the crc field in its blocks: a copy is scanned.
PackageCheckOutcome scan(const std::uint8_t* data, std::size_t size, std::uint32_t headerPosition,
                         std::size_t blockSize) {
    static std::vector<std::uint8_t> file;
    file.assign(data, data + size);
    PackageIntegrityScan check(headerPosition, 0);
    for (std::size_t at = 0; at < size; at += blockSize) {
        check.add(std::span(file).subspan(at, std::min(blockSize, size - at)));
    }
    return check.outcome();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::array<std::uint8_t, kInstallerHeaderSize> bytes;
    static std::array<std::uint8_t, kInstallerHeaderSize> again;
    bytes.fill(0);
    std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
    const int osCode = size > bytes.size() ? static_cast<int>(data[bytes.size()] % 9) - 1 : 7;

    static const InstallerFolders folders{"C:\\WINDOWS\\", "C:\\WINDOWS\\system32\\",
                                          "C:\\WINDOWS\\Sysnative\\", "C:\\ProgramData\\Vendor\\",
                                          "C:\\Users\\u\\AppData\\Local\\Vendor\\NRX1\\"};
    static const std::string saverDataDir = folders.vendorDataDir + "Saver\\";

    const InstallerHeader header = decodeInstallerHeader(bytes);
    for (const PackageEntry& entry : header.entries) {
        if (entry.name.size() > kMaxEntryNameLength) std::abort();
        const bool safe = isSafeEntryName(entry.name);
        if (safe && (entry.name.find_first_of("\\/:") != std::string::npos || entry.name.empty() ||
                     entry.name == "." || entry.name == "..")) {
            std::abort();
        }
        const Destination d = destinationFor(entry, folders, saverDataDir, osCode);
        if (d.result == kOk) {
            // Every destination lies in one of the run's folders.
            if (!startsWith(d.path, saverDataDir) && !startsWith(d.path, folders.systemDir) &&
                !startsWith(d.path, folders.workDir) &&
                !startsWith(d.path, folders.vendorDataDir)) {
                std::abort();
            }
            if (!d.secondPath.empty() && (entry.kind != kKindSystem || osCode != 7)) std::abort();
        } else if (d.result != kErrNoDestination) {
            std::abort();
        }
        std::uint32_t stored = 0;
        const std::int64_t wide = std::int64_t{entry.endOffset} - entry.startOffset + 1;
        if (storedSizeOf(entry.startOffset, entry.endOffset, stored) == kOk) {
            if (wide <= 0 || wide > 0x7FFFFFFF || stored != static_cast<std::uint64_t>(wide)) {
                std::abort();
            }
        } else if (wide > 0 && wide <= 0x7FFFFFFF) {
            std::abort();
        }
        if (previewEntryName(entry.name, header.installMode).size() > kMaxEntryNameLength) {
            std::abort();
        }
    }
    if (const auto checksum = decodePackageChecksum(bytes)) {
        if (!header.entries[0].name.empty()) std::abort();  // the record keeps slot 0 empty
    }

    encodeInstallerHeader(header, again);
    const InstallerHeader back = decodeInstallerHeader(again);
    if (back.installMode != header.installMode || back.saverName != header.saverName ||
        saverNameOf(back) != saverNameOf(header)) {
        std::abort();
    }
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        if (!sameEntry(back.entries[slot], header.entries[slot])) std::abort();
    }

    // The package check over the input as a whole installer: one block, or small ones cut by a
    // size the input picks, with the package at its start or after a few program bytes.
    const std::uint32_t headerPosition = size > 0 ? data[0] % 4 : 0;
    const std::size_t blockSize = size > 1 ? 1 + data[1] % 97 : 1;
    const PackageCheckOutcome whole = scan(data, size, headerPosition, size + 1);
    if (scan(data, size, headerPosition, blockSize) != whole) std::abort();
    if ((whole == PackageCheckOutcome::NotChecked) !=
        (size < headerPosition + kInstallerHeaderSize))
        std::abort();
    return 0;
}
