// Decoding speed of codec/'s zlib-format decoder against the host's zlib, in 2048-byte blocks
// on both sides as the movie expansion uses it. Prints MB/s of output; not a test.
//   cmake --preset release && cmake --build build/release --target inflate_bench
//   build/release/bench/inflate_bench [file...]   (without files: 4 MB of generated text)
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "codec/inflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the buffer with compressBound's worst case, compresses at level 6, then shrinks it to the
// length compress2 reports.
Bytes compress(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 6);
    out.resize(size);
    return out;
}

// Feeds the decoder at most 2048 input bytes per call into a 2048-byte output buffer that is
// overwritten each time, so only the count of produced bytes is kept; returns that count on
// StreamEnd and 0 on any other ending status.
std::size_t decodeOurs(const Bytes& stream) {
    auto state = std::make_unique<zinflate::State>();
    zinflate::init(*state);
    std::uint8_t out[2048];
    std::size_t position = 0, total = 0;
    for (;;) {
        // Once position reaches the end this is 0, and the final flag below is true, so the
        // decoder can still flush buffered output.
        std::size_t inSize = std::min<std::size_t>(2048, stream.size() - position);
        std::size_t outSize = sizeof out;
        const auto status = zinflate::decode(*state, stream.data() + position, &inSize,
                                             position + inSize == stream.size(), out, &outSize);
        position += inSize;
        total += outSize;
        // NeedsInput and OutputFull both mean "call again"; anything else ends the loop.
        if (status != zinflate::Status::NeedsInput && status != zinflate::Status::OutputFull) {
            return status == zinflate::Status::StreamEnd ? total : 0;
        }
    }
}

// Refills 2048 bytes only after zlib has used all of the previous chunk; Z_BUF_ERROR just means no
// progress this call, so the loop goes on.
std::size_t decodeZlib(const Bytes& stream) {
    z_stream z{};
    inflateInit(&z);
    std::uint8_t out[2048];
    std::size_t position = 0;
    int status = Z_OK;
    while (status == Z_OK || status == Z_BUF_ERROR) {
        if (z.avail_in == 0) {
            const std::size_t n = std::min<std::size_t>(2048, stream.size() - position);
            // Input ran out before Z_STREAM_END, so the status check below yields 0.
            if (n == 0) break;
            z.next_in = const_cast<Bytef*>(stream.data() + position);
            z.avail_in = static_cast<uInt>(n);
            position += n;
        }
        z.next_out = out;
        z.avail_out = sizeof out;
        status = inflate(&z, Z_NO_FLUSH);
    }
    const std::size_t total = z.total_out;
    inflateEnd(&z);
    return status == Z_STREAM_END ? total : 0;
}

// Best of five runs as output MB/s, e.g. 4,000,000 bytes in 0.01 s gives 400; a wrong output size,
// including a failed decode's 0, gives -1.
template <typename F>
double megabytesPerSecond(F decode, const Bytes& stream, std::size_t expected) {
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (decode(stream) != expected) return -1;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::max(best, expected / 1e6 / took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, Bytes>> inputs;
    if (argc < 2) {
        std::string text;
        // Lines of varied numbers with CRLF after every fifth, until at least 4,000,000 bytes.
        for (int i = 0; text.size() < 4'000'000; ++i) {
            text += "line " + std::to_string(i * 7919 % 100003) + " of the install log, ";
            if (i % 5 == 0) text += "\r\n";
        }
        inputs.emplace_back("generated text", Bytes(text.begin(), text.end()));
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        inputs.emplace_back(argv[i], Bytes(std::istreambuf_iterator<char>(file), {}));
    }
    for (const auto& [name, data] : inputs) {
        // Both decoders time the same compressed stream.
        const Bytes stream = compress(data);
        std::printf("%s: %zu -> %zu bytes; ours %.0f MB/s, zlib %.0f MB/s\n", name.c_str(),
                    data.size(), stream.size(), megabytesPerSecond(decodeOurs, stream, data.size()),
                    megabytesPerSecond(decodeZlib, stream, data.size()));
    }
    return 0;
}
