// A block of bytes on the heap whose allocation reports a shortage instead of throwing. The
// installer is built without exceptions, and the sizes it allocates for come from the package
// file: a damaged or huge size must end in a result code ("not enough memory"), not in the
// process ending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class ByteBuffer {
  public:
    // Replaces the contents by size bytes of unspecified value. False, leaving the buffer
    // empty, when that much memory is not to be had.
    bool allocate(std::size_t size) {
        release();
        bytes_.reset(new (std::nothrow) std::uint8_t[size]);
        if (!bytes_) return false;
        size_ = size;
        return true;
    }

    // Returns the memory now rather than when the buffer goes.
    void release() {
        bytes_.reset();
        size_ = 0;
    }

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};
