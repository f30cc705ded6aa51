// libFuzzer target: the zlib-format decoder on arbitrary bytes, fed and drained in small blocks
// chosen by the input's last byte, against the host's zlib on the same bytes. Any out-of-bounds
// access (ASan), hang (the -timeout option) or disagreement aborts: both must accept or refuse
// the same streams, give the same bytes (also those before a fault) and take the same input.
//
// Run it for longer than the CTest smoke run (see fuzz/CMakeLists.txt), e.g. an hour:
//   build/fuzz/fuzz/inflate_fuzzer -max_total_time=3600 -timeout=10 \
//       build/fuzz/fuzz/inflate_corpus build/fuzz/fuzz/seeds/inflate
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "codec/inflate.h"

namespace {

constexpr std::size_t kLimit = 1 << 18;

struct Result {
    bool accepted = false;
    bool full = false;  // reached kLimit: the comparison stops there
    std::vector<std::uint8_t> bytes;
    std::size_t inputTaken = 0;
};

// Both results live between runs (cleared, their buffers kept): no allocation per run.
void reset(Result& r) {
    r.accepted = false;
    r.full = false;
    r.bytes.clear();
    r.inputTaken = 0;
}

void ours(const std::uint8_t* data, std::size_t size, std::size_t inChunk, std::size_t outChunk,
          Result& r) {
    static auto* state = new zinflate::State;
    static std::uint8_t out[2048];
    zinflate::init(*state);
    reset(r);
    for (;;) {
        std::size_t inSize = size - r.inputTaken < inChunk ? size - r.inputTaken : inChunk;
        const bool ends = r.inputTaken + inSize == size;
        std::size_t outSize = outChunk;
        const zinflate::Status status =
            zinflate::decode(*state, data + r.inputTaken, &inSize, ends, out, &outSize);
        if (inSize > size - r.inputTaken || outSize > outChunk) std::abort();
        r.inputTaken += inSize;
        r.bytes.insert(r.bytes.end(), out, out + outSize);
        if (r.bytes.size() >= kLimit) {
            r.full = true;
            return;
        }
        if (status == zinflate::Status::StreamEnd) {
            r.accepted = true;
            return;
        }
        if (status == zinflate::Status::NeedsInput && ends) std::abort();
        if (status != zinflate::Status::NeedsInput && status != zinflate::Status::OutputFull) {
            return;
        }
    }
}

void zlib(const std::uint8_t* data, std::size_t size, Result& r) {
    static auto* buffer = new std::uint8_t[kLimit];  // not cleared per run: that would dominate
    reset(r);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) std::abort();
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = buffer;
    z.avail_out = static_cast<uInt>(kLimit);
    const int status = inflate(&z, Z_FINISH);
    r.accepted = status == Z_STREAM_END;
    r.bytes.assign(buffer, buffer + z.total_out);
    r.full = !r.accepted && z.total_out == kLimit;
    r.inputTaken = z.total_in;
    inflateEnd(&z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const unsigned tail = size == 0 ? 0 : data[size - 1];
    const std::size_t inChunk = tail & 0x80 ? 2048 : 1 + (tail & 7);
    const std::size_t outChunk = tail & 0x40 ? 2048 : 1 + ((tail >> 3) & 7);
    static Result mine;
    static Result theirs;
    ours(data, size, inChunk, outChunk, mine);
    zlib(data, size, theirs);
    if (mine.full || theirs.full) {
        // One of them stopped at the limit: the bytes both have must still agree.
        const std::size_t n =
            mine.bytes.size() < theirs.bytes.size() ? mine.bytes.size() : theirs.bytes.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (mine.bytes[i] != theirs.bytes[i]) std::abort();
        }
        return 0;
    }
    if (mine.accepted != theirs.accepted || mine.bytes != theirs.bytes) std::abort();
    if (mine.accepted && mine.inputTaken != theirs.inputTaken) std::abort();
    return 0;
}
