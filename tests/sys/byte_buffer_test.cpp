// ByteBuffer: a size from a damaged package that no memory can hold ends in false, never in an
// exception or the process ending, and leaves nothing of the earlier contents behind.
#include "sys/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Out of reach of any allocator; read through volatile so the compiler does not judge it.
std::size_t unobtainableSize() {
    volatile std::size_t size = std::numeric_limits<std::size_t>::max() - 64;
    return size;
}

TEST(ByteBuffer, HoldsWhatItWasAskedFor) {
    ByteBuffer buffer;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64 * 1024}}) {
        ASSERT_TRUE(buffer.allocate(size)) << size;
        EXPECT_EQ(buffer.size(), size);
        ASSERT_NE(buffer.data(), nullptr);
        if (size != 0) {
            std::memset(buffer.data(), 0xA5, size);
            EXPECT_EQ(buffer.data()[size - 1], 0xA5);
        }
    }
}

TEST(ByteBuffer, ASizeNoMemoryHoldsGivesFalseAndAnEmptyBuffer) {
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.allocate(100));
    EXPECT_FALSE(buffer.allocate(unobtainableSize()));
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);

    // The failure leaves the buffer usable for a size that can be had.
    ASSERT_TRUE(buffer.allocate(10));
    EXPECT_EQ(buffer.size(), 10u);
}

TEST(ByteBuffer, ReleaseReturnsTheMemoryAtOnce) {
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.allocate(4096));
    buffer.release();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
}

}  // namespace
