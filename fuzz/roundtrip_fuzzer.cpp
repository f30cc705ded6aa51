// libFuzzer target: implode then explode must give back the input, in every mode and dictionary
// size (chosen by the first byte). The default level runs on most inputs; Level::Best searches
// the whole window up to twelve times over, a hundred times the default's cost on 4 KiB, so it
// takes one input in thirty-two of up to 1 KiB (its choice between windows and literal modes is
// made on any size). A hash of the bytes picks them, not the selector: mutations keep the
// selector, so the fuzzer's favourite inputs would otherwise all take the slow path. Run it
// longer as described in explode_fuzzer.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/dcl.h"
#include "codec/implode_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned selector = data[0];
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const bool best = size <= 1025 && hash % 32 == 0;
    const dcl::ImplodeOptions options{
        (selector & 1) ? dcl::LiteralMode::Ascii : dcl::LiteralMode::Binary,
        1024u << ((selector >> 1) % 3), best ? dcl::Level::Best : dcl::Level::Default};
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    // The encoder's tables, 400 KiB: a fresh allocation per run would cost more than the run.
    static auto* workspace = new dcl::ImplodeWorkspace();
    const std::vector<std::uint8_t> stream = dcl::implode(input, options, *workspace);
    static std::vector<std::uint8_t> output;  // kept between runs: no allocation per run
    output.clear();
    if (dcl::explode(stream, output) != dcl::Status::Ok) std::abort();
    if (output.size() != input.size() || !std::equal(output.begin(), output.end(), input.begin())) {
        std::abort();
    }
    return 0;
}
