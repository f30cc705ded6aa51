// The stub's check of the package checksum the authoring tool wrote into slot 0: fed the package
// block by block from INSTALLER_SIZE_IN_BYTES on, it says whether every covered byte came and
// their CRC-32 is the recorded one. Plain logic over bytes; the file reading is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "package/package_format.h"

// Large enough that the per-block cost of a read vanishes, small enough to stay off the heap of
// a small machine: the package is never held in memory as a whole.
constexpr std::size_t kIntegrityBlockSize = 64 * 1024;

class PackageIntegrityCheck {
  public:
    explicit PackageIntegrityCheck(const PackageChecksum& expected);

    // Covered bytes still to come; the caller reads no more than this.
    std::uint32_t remaining() const { return remaining_; }
    // The next block of the package, in file order. The crc field is set to zero in place;
    // bytes past the covered length are ignored.
    void add(std::span<std::uint8_t> block);
    // All covered bytes came and their CRC matches. A record that covers less than the header
    // (which holds the record itself) never passes.
    bool passed() const;

  private:
    PackageChecksum expected_;
    std::uint32_t remaining_;
    std::uint64_t offset_ = 0;
    std::uint32_t crc_ = 0xFFFFFFFF;
};
