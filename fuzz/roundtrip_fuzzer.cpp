// libFuzzer target: implode then explode must give back the input, in every mode and dictionary
// size (chosen by the first byte). The default level runs on most inputs; Level::Best searches
// the whole window several times over and would cut the run rate twenty-fold, so it takes one
// selector value in sixteen. Run it longer as described in explode_fuzzer.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/dcl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned selector = data[0];
    const bool best = (selector >> 3) % 16 == 1;
    const dcl::ImplodeOptions options{
        (selector & 1) ? dcl::LiteralMode::Ascii : dcl::LiteralMode::Binary,
        1024u << ((selector >> 1) % 3), best ? dcl::Level::Best : dcl::Level::Default};
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const std::vector<std::uint8_t> stream = dcl::implode(input, options);
    static std::vector<std::uint8_t> output;  // kept between runs: no allocation per run
    output.clear();
    if (dcl::explode(stream, output) != dcl::Status::Ok) std::abort();
    if (output.size() != input.size() || !std::equal(output.begin(), output.end(), input.begin())) {
        std::abort();
    }
    return 0;
}
