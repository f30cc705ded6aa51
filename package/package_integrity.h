// The stub's check of the package checksum the authoring tool wrote into slot 0. Plain logic over
// bytes; the file reading is the caller's.
//
// The scan is fed a file from any position before the package: the installer while it is copied
// to its working copy, so that the check needs no pass of its own over the file. It collects the
// header, takes the record from it, and says whether every covered byte came and their CRC-32C is
// the recorded one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "package/package_format.h"

// Large enough that the per-block cost of a read vanishes, small enough to stay off the heap of
// a small machine: the package is never held in memory as a whole.
constexpr std::size_t kIntegrityBlockSize = 64 * 1024;

enum class PackageCheckOutcome : std::uint8_t {
    NotChecked,  // nothing scanned, or the header did not come whole
    NoRecord,    // a package from another or an older tool: nothing to check
    Passed,
    Failed,  // a covered byte changed or missing, or a record covering less than the header
};

class PackageIntegrityScan {
  public:
    // headerPosition: where the package starts in the file (INSTALLER_SIZE_IN_BYTES);
    // firstOffset: where the first byte add gets lies in the file.
    PackageIntegrityScan(std::uint32_t headerPosition, std::uint32_t firstOffset);

    // The next bytes of the file, in order. May set bytes of the package's crc field to zero
    // in place (a copy writes a block out before it is scanned).
    void add(std::span<std::uint8_t> block);
    PackageCheckOutcome outcome() const;

  private:
    std::uint32_t headerPosition_;
    std::uint32_t offset_;  // of the next byte in the file
    std::array<std::uint8_t, kInstallerHeaderSize> header_{};
    std::uint32_t headerFill_ = 0;  // header bytes collected, from its first one on
    bool hasRecord_ = false;
    PackageChecksum record_;
    std::uint32_t crcCounted_ = 0;  // package bytes in crc_
    std::uint32_t crc_ = 0xFFFFFFFF;
};
