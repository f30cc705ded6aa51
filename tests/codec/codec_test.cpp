// The codec on its own: golden streams, hostile streams, round trips, the streaming core's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "codec/crc32.h"
#include "codec/dcl.h"
#include "codec/explode_stream.h"
#include "tests/codec/sample_data.h"
#include "tests/codec/stream_builder.h"

namespace dcl {
namespace {

using testing::StreamBuilder;
using Bytes = std::vector<std::uint8_t>;

// Copies a string's characters as bytes, so expected outputs can be written as text literals.
Bytes bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The whole-buffer explode of this fixed 8-byte stream must return Ok and exactly the 13-byte
// text.
TEST(Explode, ClassicVectorGivesItsText) {
    const Bytes stream = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};
    Bytes out;
    EXPECT_EQ(explode(stream, out), Status::Ok);
    EXPECT_EQ(out, bytesOf("AIAIAIAIAIAIA"));
}

// With no input, implode still emits a 4-byte stream. That is why later tests require every stream
// to be at least 4 bytes.
TEST(Implode, EmptyInputIsHeaderAndEndCode) {
    EXPECT_EQ(implode({}), (Bytes{0x00, 0x06, 0x01, 0xFF}));
}

// A 512-byte dictionary and a literal mode of 2 are both outside what implode takes. It signals
// this by returning an empty vector instead of a stream.
TEST(Implode, InvalidOptionsGiveNoStream) {
    EXPECT_TRUE(implode(bytesOf("abc"), {LiteralMode::Binary, 512}).empty());
    EXPECT_TRUE(implode(bytesOf("abc"), {static_cast<LiteralMode>(2), 4096}).empty());
}

// One table row: the stream fed to explode, the status it must end with, and the output it must
// have written by then, including bytes decoded before a failure.
struct StreamCase {
    const char* name;
    Bytes stream;
    Status status;
    Bytes output;
};

// The header cases cover a mode byte of 2 and dictionary codes 3 and 7, just outside the 4 to 6
// that dictionaryCodeOf maps to. The cut streams are prefixes of the classic vector and must keep
// whatever was decoded before the cut.
std::vector<StreamCase> streamCases() {
    const Bytes classic = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};
    return {
        {"mode_byte_2", {0x02, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F}, Status::BadHeader, {}},
        {"dictionary_code_3", {0x00, 0x03, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F},
         Status::BadHeader, {}},
        {"dictionary_code_7", {0x01, 0x07, 0x01, 0xFF}, Status::BadHeader, {}},
        {"no_bytes", {}, Status::TruncatedData, {}},
        {"header_only", {0x00, 0x04}, Status::TruncatedData, {}},
        {"end_code_cut", Bytes(classic.begin(), classic.end() - 1), Status::TruncatedData,
         bytesOf("AIAIAIAIAIAIA")},
        {"literal_cut", Bytes(classic.begin(), classic.begin() + 4), Status::TruncatedData,
         bytesOf("A")},
        // 'A', then a match whose length runs one bit past the stream: the length's extra
        // bits are cut, so no distance is read.
        {"match_cut_in_its_length",
         StreamBuilder(0, 4).binaryLiteral('A').code("1").code("0000000").bytes(),
         Status::TruncatedData, bytesOf("A")},
        // 'A', then a 3-byte match 2 back: only one byte exists.
        {"distance_before_start",
         StreamBuilder(0, 4).binaryLiteral('A').code("1").code("11").code("11").field(1, 4)
             .endCode().bytes(),
         Status::CorruptData, bytesOf("A")},
        {"match_on_empty_output",
         StreamBuilder(0, 6).code("1").code("101").code("11").field(0, 2).endCode().bytes(),
         Status::CorruptData, {}},
        // The longest match a stream can hold: class 15 with extra 254 is 518 bytes.
        {"longest_match",
         StreamBuilder(0, 4).binaryLiteral('z').code("1").code("0000000").field(254, 8)
             .code("11").field(0, 4).endCode().bytes(),
         Status::Ok, Bytes(519, 'z')},
        // A 2-byte match reaches 256 back: distance code 63 is "00000000", low bits 3.
        {"two_byte_match_at_256",
         [] {
             // Writes the 256 byte values in order, so a distance of 256 from the end lands on
             // byte 0 and the 2-byte match copies 0 then 1.
             StreamBuilder b(0, 6);
             for (int i = 0; i < 256; ++i) b.binaryLiteral(static_cast<std::uint8_t>(i));
             return b.code("1").code("101").code("00000000").field(3, 2).endCode().bytes();
         }(),
         Status::Ok,
         [] {
             // The expected output: the 256 literals followed by the two copied bytes 0 and 1.
             Bytes v;
             for (int i = 0; i < 256; ++i) v.push_back(static_cast<std::uint8_t>(i));
             v.push_back(0);
             v.push_back(1);
             return v;
         }()},
        // ASCII mode: ' ' is 1111, 'e' 11011, LF 0100011.
        {"ascii_literals",
         StreamBuilder(1, 6).code("0").code("11011").code("0").code("1111").code("0")
             .code("0100011").endCode().bytes(),
         Status::Ok, bytesOf("e \n")},
    };
}

// Each row gets a fresh output vector, so its expected output is exactly what explode appended
// before stopping.
TEST(Explode, StreamCasesEndWithTheRightStatusAndOutput) {
    for (const auto& c : streamCases()) {
        SCOPED_TRACE(c.name);
        Bytes out;
        EXPECT_EQ(explode(c.stream, out), c.status);
        EXPECT_EQ(out, c.output);
    }
}

// explode appends to out rather than replacing it, and the limit counts only the bytes it adds.
// With "kept" present and a limit of 5, the result is "kept" plus five decoded bytes and
// OutputFull. A limit of 13, the text's exact length, still gives Ok.
TEST(Explode, OutputStopsAtTheLimit) {
    const Bytes stream = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};
    Bytes out = bytesOf("kept");
    EXPECT_EQ(explode(stream, out, 5), Status::OutputFull);
    EXPECT_EQ(out, bytesOf("keptAIAIA"));
    out.clear();
    EXPECT_EQ(explode(stream, out, 13), Status::Ok);
}

// The body is random, but the header is forced into range: mode 0 or 1 and dictionary code 4 to 6.
// BadHeader must therefore never appear, whatever the decoder makes of the rest.
TEST(Explode, RandomStreamsEndWithinTheirBuffers) {
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        // Streams are 2 to 201 bytes long; every byte is random until the two header bytes are
        // overwritten.
        Bytes stream(2 + rng() % 200);
        for (auto& b : stream) b = static_cast<std::uint8_t>(rng());
        stream[0] = static_cast<std::uint8_t>(rng() % 2);
        stream[1] = static_cast<std::uint8_t>(4 + rng() % 3);
        Bytes out;
        const Status status = explode(stream, out, 100000);
        EXPECT_TRUE(status != Status::BadHeader) << i;
        // Each token takes at least 5 bits and yields at most 518 bytes.
        EXPECT_LE(out.size(), (stream.size() * 8 / 5 + 1) * 518) << i;
    }
}

// Each sample goes through both literal modes, three dictionary sizes and two levels, 2 × 3 × 2 =
// 12 streams per sample. Each must explode back to its exact bytes.
TEST(RoundTrip, EveryModeDictionaryAndLevel) {
    for (const auto& sample : testing::sampleCorpus()) {
        for (auto mode : {LiteralMode::Binary, LiteralMode::Ascii}) {
            for (unsigned dictionary : {1024u, 2048u, 4096u}) {
                for (auto level : {Level::Default, Level::Best}) {
                    SCOPED_TRACE(sample.name + " mode " + std::to_string(int(mode)) + " dict " +
                                 std::to_string(dictionary) + " level " +
                                 std::to_string(int(level)));
                    const Bytes stream = implode(sample.bytes, {mode, dictionary, level});
                    ASSERT_GE(stream.size(), 4u);
                    // The first byte is checked against the mode only at Level::Default. At
                    // Level::Best the test accepts any header that still decodes to the sample.
                    if (level == Level::Default) {
                        EXPECT_EQ(stream[0], static_cast<std::uint8_t>(mode));
                    }
                    Bytes out;
                    ASSERT_EQ(explode(stream, out), Status::Ok);
                    EXPECT_TRUE(out == sample.bytes);
                }
            }
        }
    }
}

// Random blocks, each sent twice in a row: every repeat lies one block back.
Bytes repeatedBlocks(std::size_t blockSize, std::size_t blocks) {
    // A fixed seed keeps the blocks, and so the window implode picks, the same on every run.
    std::mt19937 rng(11);
    Bytes v;
    for (std::size_t b = 0; b < blocks; ++b) {
        Bytes block(blockSize);
        for (auto& x : block) x = static_cast<std::uint8_t>(rng());
        v.insert(v.end(), block.begin(), block.end());
        v.insert(v.end(), block.begin(), block.end());
    }
    return v;
}

// Maps 1024, 2048 and 4096 to header codes 4, 5 and 6; any other size also gives 6.
std::uint8_t dictionaryCodeOf(unsigned dictionaryBytes) {
    return dictionaryBytes == 1024 ? 4 : dictionaryBytes == 2048 ? 5 : 6;
}

// Each input is eight random blocks, each sent twice, so the useful matches lie exactly one block
// back. Every row checks four things: the dictionary code stays between 4 and the asked size's
// code, Best is no longer than the default level, the stream decodes, and the header code is exact
// where one is given.
TEST(ImplodeBest, ChoosesTheCheapestWindowForTheRepeats) {
    // A distance costs its code plus k low bits (k = 4, 5, 6): which window is cheapest depends
    // on the distance, e.g. 300 back costs 10, 11 and 11 bits, 1500 back -, 12 and 13.
    struct Case {
        const char* name;
        std::size_t blockSize;
        unsigned asked;
        std::uint8_t expectedCode;  // 0: any window up to the asked one
    };
    const Case cases[] = {
        {"repeats_300_back", 300, 4096, 4},
        {"repeats_1500_back", 1500, 4096, 5},
        {"repeats_3000_back", 3000, 4096, 6},
        {"never_larger_than_asked", 3000, 2048, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = repeatedBlocks(c.blockSize, 8);
        const Bytes stream = implode(input, {LiteralMode::Binary, c.asked, Level::Best});
        ASSERT_GE(stream.size(), 4u);
        // A code of 0 skips the exact check. With 2048 asked and repeats 3000 back, none of the
        // allowed windows reaches them, so any of them may be chosen.
        if (c.expectedCode != 0) {
            EXPECT_EQ(stream[1], c.expectedCode);
        }
        EXPECT_GE(stream[1], 4);
        EXPECT_LE(stream[1], dictionaryCodeOf(c.asked));
        EXPECT_LE(stream.size(), implode(input, {LiteralMode::Binary, c.asked}).size());
        Bytes out;
        ASSERT_EQ(explode(stream, out), Status::Ok);
        EXPECT_TRUE(out == input);
    }
}

// Only the zeros and text samples must shrink below a third of their size at default options; the
// other samples need only round-trip.
TEST(RoundTrip, CompressesWhatRepeats) {
    for (const auto& sample : testing::sampleCorpus()) {
        if (sample.name != "zeros" && sample.name != "text") continue;
        SCOPED_TRACE(sample.name);
        EXPECT_LT(implode(sample.bytes).size(), sample.bytes.size() / 3);
    }
}

// The streaming core in exactly the classic work area (ASan sees any byte outside it), fed one
// byte per read, must give what the whole-buffer explode gives.
struct TrickleIo {
    // input is the whole stream and position is the next byte to hand out. output gathers what the
    // write callback received. writesAllowed counts how many more write calls may succeed and is
    // unlimited by default.
    const Bytes* input;
    std::size_t position = 0;
    Bytes output;
    std::size_t writesAllowed = SIZE_MAX;
};

// The read callback gives at most one byte per call whatever the capacity. It returns 0 once the
// stream is used up or no room is offered, so the core must resume correctly after every single
// byte.
std::size_t readOneByte(std::uint8_t* buffer, std::size_t capacity, void* context) {
    auto& io = *static_cast<TrickleIo*>(context);
    if (capacity == 0 || io.position == io.input->size()) return 0;
    *buffer = (*io.input)[io.position++];
    return 1;
}

// The write callback refuses by returning false once writesAllowed reaches zero; otherwise it
// appends the whole block and uses up one allowance.
bool collect(const std::uint8_t* buffer, std::size_t size, void* context) {
    auto& io = *static_cast<TrickleIo*>(context);
    if (io.writesAllowed == 0) return false;
    --io.writesAllowed;
    io.output.insert(io.output.end(), buffer, buffer + size);
    return true;
}

// Placement new puts ExplodeState at the start of a heap block exactly kExplodeWorkAreaBytes long,
// and the unique_ptr frees that block. Each sample is imploded in ASCII mode at the best level,
// then decoded one byte of input per read.
TEST(ExplodeStream, WorksInTheClassicAreaOneByteAtATime) {
    const auto samples = testing::sampleCorpus();
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const Bytes stream = implode(sample.bytes, {LiteralMode::Ascii, 4096, Level::Best});
        auto area = std::make_unique<std::uint8_t[]>(kExplodeWorkAreaBytes);
        auto* state = new (area.get() + 0) ExplodeState;
        TrickleIo io{&stream, 0, {}, SIZE_MAX};
        EXPECT_EQ(explodeStream(*state, {readOneByte, collect, &io}), Status::Ok);
        EXPECT_TRUE(io.output == sample.bytes);
    }
}

// Output one byte shorter than the input shows the core wrote more than once. Allowing one write
// makes the second call return false. That must end the run with OutputFull, keeping only the
// first block, which is nonempty and shorter than the input.
TEST(ExplodeStream, RefusedWriteStops) {
    const Bytes input(100000, 'q');
    const Bytes stream = implode(input);
    ExplodeState state;
    TrickleIo io{&stream, 0, {}, SIZE_MAX};
    io.writesAllowed = 1;
    EXPECT_EQ(explodeStream(state, {readOneByte, collect, &io}), Status::OutputFull);
    EXPECT_GT(io.output.size(), 0u);
    EXPECT_LT(io.output.size(), input.size());
}

// crc32Update takes and returns the register without the final inversion. A whole CRC is therefore
// an update started from 0xFFFFFFFF, then complemented, which is why the empty string gives 0.
TEST(Crc32, StandardValues) {
    auto crcOf = [](const std::string& s) {
        return ~crc32Update(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(),
                            0xFFFFFFFFu);
    };
    EXPECT_EQ(crcOf("abc"), 891568578u);
    EXPECT_EQ(crcOf(""), 0u);
    EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);
}

}  // namespace
}  // namespace dcl
