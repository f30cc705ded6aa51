/*
 * Computes CRC-32C either a byte at a time through a 256-entry table built on first use or, on
 * x86, with the SSE4.2 crc32 instruction. crc32cUpdate asks cpuid once, keeps the answer in a
 * static and sends every later call the same way. Each way takes and returns the running value
 * uninverted, so data can be fed in pieces.
 */
#include "package/crc32c.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <nmmintrin.h>
#define NRV_CRC32C_INSTRUCTION 1
#endif

namespace {

// Built at first use: 1 KiB of zeroed data costs the program file nothing.
std::uint32_t table[256];
bool tableReady = false;

void prepareTable() {
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Shifts the byte's bits out low bit first, folding in the reflected polynomial whenever a
        // 1 leaves, so table[0] stays 0.
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    tableReady = true;
}

}  // namespace

std::uint32_t crc32cSoftware(const std::uint8_t* p, std::size_t size, std::uint32_t crc) {
    if (!tableReady) prepareTable();
    for (; size > 0; --size) crc = table[(*p++ ^ crc) & 0xFF] ^ (crc >> 8);
    return crc;
}

#if NRV_CRC32C_INSTRUCTION

bool crc32cHardwareAvailable() {
    // __get_cpuid also finds out whether the processor has the instruction cpuid at all.
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSE4_2) != 0;
}

// The target attribute allows SSE4.2 intrinsics in this function alone, so it must run only where
// crc32cHardwareAvailable is true. On x86_64, 13 bytes take one 8-byte step, one 4-byte step and
// one 1-byte step.
__attribute__((target("sse4.2"))) std::uint32_t crc32cHardware(const std::uint8_t* p,
                                                               std::size_t size,
                                                               std::uint32_t crc) {
#if defined(__x86_64__)
    // The 64-bit form keeps the CRC in the low 32 bits with the rest zero, so the cast back loses
    // nothing.
    std::uint64_t wide = crc;
    for (; size >= 8; size -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        wide = _mm_crc32_u64(wide, word);
    }
    crc = static_cast<std::uint32_t>(wide);
#endif
    for (; size >= 4; size -= 4, p += 4) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        crc = _mm_crc32_u32(crc, word);
    }
    for (; size > 0; --size) crc = _mm_crc32_u8(crc, *p++);
    return crc;
}

std::uint32_t crc32cUpdate(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    // Asked once: cpuid is slow under a hypervisor.
    static int hardware = -1;
    if (hardware < 0) hardware = crc32cHardwareAvailable() ? 1 : 0;
    return hardware ? crc32cHardware(data, size, crc) : crc32cSoftware(data, size, crc);
}

#else

bool crc32cHardwareAvailable() {
    return false;
}

std::uint32_t crc32cHardware(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    return crc32cSoftware(data, size, crc);
}

std::uint32_t crc32cUpdate(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    return crc32cSoftware(data, size, crc);
}

#endif
