// The zlib-format decoder against the host's zlib: round trips over every block kind with input
// and output in blocks down to one byte, hand-built streams at the limits of the format, and
// broken streams, each of which zlib refuses too.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "codec/inflate.h"
#include "tests/codec/sample_data.h"

namespace zinflate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Uses the host zlib with a 15-bit window and memory level 8, varying only level and strategy. The
// buffer is deflateBound plus a margin, so one Z_FINISH call must finish the stream; the buffer is
// then cut to total_out.
Bytes compressWithZlib(const Bytes& data, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's own verdict on a whole stream, for the hand-built ones.
bool zlibAccepts(const Bytes& stream, Bytes* result = nullptr) {
    // Makes one inflate call with Z_FINISH over the whole stream into a 1 MiB buffer, and only
    // Z_STREAM_END counts as accepted. result receives whatever zlib wrote before stopping, which
    // the broken-stream test compares with the decoder's partial output.
    z_stream z{};
    inflateInit(&z);
    Bytes out(1 << 20);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    if (result) *result = out;
    return status == Z_STREAM_END;
}

// What decodeInBlocks gathered: the last status, every output byte, and how many input bytes the
// decoder consumed.
struct Decoded {
    Status status;
    Bytes bytes;
    std::size_t inputTaken = 0;
};

// Feeds the stream inChunk bytes at a time and takes the output outChunk bytes at a time,
// as a caller reading and writing files in blocks does.
Decoded decodeInBlocks(const Bytes& stream, std::size_t inChunk, std::size_t outChunk) {
    auto state = std::make_unique<State>();
    init(*state);
    Decoded d{Status::NeedsInput, {}};
    std::size_t position = 0;
    Bytes out(outChunk);
    // decode rewrites inSize and outSize to what it consumed and produced, so position advances
    // only by consumed bytes and only produced bytes are kept. The loop ends on any status other
    // than NeedsInput or OutputFull. The guard bounds the loop if the decoder keeps asking for
    // more without ending.
    for (int guard = 0; guard < 10'000'000; ++guard) {
        // With SIZE_MAX as the chunk, min hands over the whole rest of the stream in one call.
        std::size_t inSize = std::min(inChunk, stream.size() - position);
        // ends tells decode that nothing follows this chunk, so a cut stream can end as Truncated
        // instead of NeedsInput. For example, a 10-byte stream in chunks of 4 is offered bytes 8
        // and 9 on the third call with ends true.
        const bool ends = position + inSize == stream.size();
        std::size_t outSize = outChunk;
        d.status = decode(*state, stream.data() + position, &inSize, ends, out.data(), &outSize);
        position += inSize;
        d.bytes.insert(d.bytes.end(), out.begin(), out.begin() + outSize);
        if (d.status != Status::NeedsInput && d.status != Status::OutputFull) break;
    }
    d.inputTaken = position;
    return d;
}

// Builds deflate streams bit by bit, least significant bit of each byte first.
class StreamWriter {
  public:
    // The default bytes read together as 0x789C = 30876 = 31 × 996, so they meet the
    // multiple-of-31 header check that the edge-case test below asserts.
    StreamWriter& header(std::uint8_t cmf = 0x78, std::uint8_t flg = 0x9C) {
        bytes_.push_back(cmf);
        bytes_.push_back(flg);
        return *this;
    }
    // Writes a raw field low bit first, the order used for header fields, lengths and extra bits.
    StreamWriter& bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i) pushBit((value >> i) & 1);
        return *this;
    }
    // A Huffman code goes most significant bit first.
    StreamWriter& code(std::uint32_t value, unsigned count) {
        // Counts down from count - 1, so the top bit of the code is pushed first.
        for (unsigned i = count; i-- > 0;) pushBit((value >> i) & 1);
        return *this;
    }
    // The fixed literal/length code.
    StreamWriter& fixedSymbol(unsigned symbol) {
        // The fixed code's four ranges, each an offset plus a width: 'a' (97) becomes 0x30 + 97 =
        // 0x91 in 8 bits. Symbol 286 passes the last branch as 0xC6, which the broken cases use to
        // send an invalid length symbol.
        if (symbol < 144) return code(0x30 + symbol, 8);
        if (symbol < 256) return code(0x190 + symbol - 144, 9);
        if (symbol < 280) return code(symbol - 256, 7);
        return code(0xC0 + symbol - 280, 8);
    }
    // A fixed distance code is the symbol itself in 5 bits, followed by its extra bits low first;
    // symbol 1 with no extra bits is distance 2.
    StreamWriter& fixedDistance(unsigned symbol, std::uint32_t extra = 0, unsigned extraBits = 0) {
        return code(symbol, 5).bits(extra, extraBits);
    }
    // Pads with zero bits up to the next byte boundary, where a stored block's length fields must
    // start.
    StreamWriter& alignToByte() {
        while (bitCount_ % 8 != 0) pushBit(0);
        return *this;
    }
    // Writes the final bit, type 00, padding, then the length and its 16-bit complement and the
    // raw bytes; 5 bytes give 0x0005 and 0xFFFA.
    StreamWriter& storedBlock(bool last, const Bytes& data) {
        bits(last ? 1 : 0, 1).bits(0, 2).alignToByte();
        const auto n = static_cast<std::uint32_t>(data.size());
        bits(n, 16).bits(~n & 0xFFFF, 16);
        for (std::uint8_t b : data) bits(b, 8);
        return *this;
    }
    // Byte-aligns and appends the Adler-32 of expected, most significant byte first.
    Bytes finish(const Bytes& expected) {
        alignToByte();
        const std::uint32_t adler = adler32Update(1, expected.data(), expected.size());
        for (int shift = 24; shift >= 0; shift -= 8) bits((adler >> shift) & 0xFF, 8);
        return bytes_;
    }
    // For broken streams that must fail before any trailer would be read.
    Bytes finishWithoutCheck() {
        alignToByte();
        return bytes_;
    }

  private:
    // Starts a new zero byte whenever the bit count is a multiple of 8, then ORs the bit in at
    // position bitCount_ % 8. The tenth bit (count 9) lands in bit 1 of the second byte.
    void pushBit(unsigned bit) {
        if (bitCount_ % 8 == 0) bytes_.push_back(0);
        bytes_.back() |= static_cast<std::uint8_t>(bit << (bitCount_ % 8));
        ++bitCount_;
    }
    Bytes bytes_;
    std::size_t bitCount_ = 0;
};

Bytes bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// The byte after the two header bytes holds the final-block flag in bit 0 and the block type in
// bits 1 and 2: 0 stored, 1 fixed, 2 dynamic.
unsigned firstBlockType(const Bytes& stream) {
    return (stream.at(2) >> 1) & 3;
}

struct Setting {
    const char* name;
    int level;
    int strategy;
};
// Between them these settings produce stored, fixed-code and dynamic-code blocks, as the test
// after the round trips checks for each one's first block.
constexpr Setting kSettings[] = {
    {"level 0 (stored)", 0, Z_DEFAULT_STRATEGY}, {"level 1", 1, Z_DEFAULT_STRATEGY},
    {"level 9", 9, Z_DEFAULT_STRATEGY},          {"fixed Huffman", 6, Z_FIXED},
    {"Huffman only", 6, Z_HUFFMAN_ONLY},         {"runs only", 6, Z_RLE},
};

struct Blocking {
    std::size_t in, out;
};
// Pairs of input and output chunk sizes. SIZE_MAX input means the whole stream at once, and
// callers clamp the output size, so SIZE_MAX / 2 becomes one large buffer. {3, 7} puts the chunk
// edges at uneven places.
constexpr Blocking kBlockings[] = {
    {SIZE_MAX, SIZE_MAX / 2}, {1, 1}, {1, 2048}, {2048, 1}, {2048, 2048}, {3, 7}};

// Each sample, setting and blocking must end in StreamEnd with the exact bytes and with every
// input byte consumed, the Adler trailer included.
TEST(Inflate, RoundTripsEverySampleThroughEveryBlockKindInAnyBlocks) {
    for (const auto& sample : dcl::testing::sampleCorpus()) {
        for (const Setting& setting : kSettings) {
            const Bytes stream = compressWithZlib(sample.bytes, setting.level, setting.strategy);
            for (const Blocking& blocking : kBlockings) {
                // One byte at a time on both sides only for the small samples: it is slow.
                if (blocking.in == 1 && blocking.out == 1 && sample.bytes.size() > 30000) continue;
                SCOPED_TRACE(sample.name + " / " + setting.name + " / in " +
                             std::to_string(blocking.in) + " out " + std::to_string(blocking.out));
                // Output chunks are capped at 256 KiB, so the SIZE_MAX / 2 blocking asks for no
                // more than that.
                const Decoded d = decodeInBlocks(stream, blocking.in,
                                                 std::min<std::size_t>(blocking.out, 1 << 18));
                ASSERT_EQ(d.status, Status::StreamEnd);
                ASSERT_EQ(d.bytes, sample.bytes);
                ASSERT_EQ(d.inputTaken, stream.size());
            }
        }
    }
}

TEST(Inflate, TheSettingsProduceTheBlockKindsTheyStandFor) {
    // Relies on sample 5 being text over 30000 bytes. The single "a" at level 1 shows that a tiny
    // input gets a fixed block even without Z_FIXED.
    const Bytes text = dcl::testing::sampleCorpus().at(5).bytes;
    ASSERT_GT(text.size(), 30000u);
    EXPECT_EQ(firstBlockType(compressWithZlib(text, 0, Z_DEFAULT_STRATEGY)), 0u);
    EXPECT_EQ(firstBlockType(compressWithZlib(text, 6, Z_FIXED)), 1u);
    EXPECT_EQ(firstBlockType(compressWithZlib(text, 9, Z_DEFAULT_STRATEGY)), 2u);
    EXPECT_EQ(firstBlockType(compressWithZlib(bytesOf("a"), 1, Z_DEFAULT_STRATEGY)), 1u);
}

TEST(Inflate, LargeTextInMovieSizedBlocks) {
    // About 3 MB of varied lines, with a CRLF after every fifth, decoded in 2048-byte chunks on
    // both sides. Copies keep being resolved long after the first 32 KiB of output.
    std::string text;
    for (int i = 0; text.size() < 3'000'000; ++i) {
        text += "line " + std::to_string(i * 7919 % 100003) + " of the install log, ";
        if (i % 5 == 0) text += "\r\n";
    }
    const Bytes data = bytesOf(text);
    const Bytes stream = compressWithZlib(data, 6, Z_DEFAULT_STRATEGY);
    const Decoded d = decodeInBlocks(stream, 2048, 2048);
    EXPECT_EQ(d.status, Status::StreamEnd);
    EXPECT_TRUE(d.bytes == data);
}

// Nine extra bytes follow the zlib stream. In 1-byte chunks, 5-byte chunks or all at once, the
// decoder must stop at the end of the trailer and report exactly the stream's length as consumed.
TEST(Inflate, InputAfterTheStreamIsNotTaken) {
    Bytes stream = compressWithZlib(bytesOf("abcabcabc"), 9, Z_DEFAULT_STRATEGY);
    const std::size_t length = stream.size();
    stream.insert(stream.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, stream.size()}) {
        const Decoded d = decodeInBlocks(stream, chunk, 64);
        EXPECT_EQ(d.status, Status::StreamEnd);
        EXPECT_EQ(d.inputTaken, length) << chunk;
        EXPECT_EQ(d.bytes, bytesOf("abcabcabc"));
    }
}

// After StreamEnd, and after BadHeader, a second call with the same input must repeat the status
// while consuming and producing nothing. init resets the single State between the two inputs.
TEST(Inflate, CallsAfterTheEndOrAnErrorChangeNothing) {
    const Bytes stream = compressWithZlib(bytesOf("x"), 6, Z_DEFAULT_STRATEGY);
    auto state = std::make_unique<State>();
    for (const auto& [input, expected] :
         {std::pair{stream, Status::StreamEnd}, std::pair{Bytes{0x77, 0x9C}, Status::BadHeader}}) {
        init(*state);
        std::uint8_t out[8];
        std::size_t inSize = input.size(), outSize = sizeof out;
        EXPECT_EQ(decode(*state, input.data(), &inSize, false, out, &outSize), expected);
        inSize = input.size();
        outSize = sizeof out;
        EXPECT_EQ(decode(*state, input.data(), &inSize, false, out, &outSize), expected);
        EXPECT_EQ(inSize, 0u);
        EXPECT_EQ(outSize, 0u);
    }
}

// Distances reach exactly to the first byte of output and, after 32 KiB of it, exactly 32 KiB.
TEST(Inflate, DistancesReachTheFirstByteAndTheWholeWindow) {
    // A final fixed block holds 'a' and 'b', then a length-3 copy 2 back. The copy reaches exactly
    // the first output byte, and its third byte is one it has just written.
    StreamWriter near;
    near.header().bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol('b');
    near.fixedSymbol(257).fixedDistance(1);  // length 3, distance 2: "aba"
    near.fixedSymbol(256);
    const Bytes nearExpected = bytesOf("ababa");
    const Bytes nearStream = near.finish(nearExpected);

    // Each of the 32768 bytes is i * 131 + i / 256, truncated to a byte, so the pattern does not
    // repeat every 256 bytes. It is sent as non-final stored blocks of 20000 and 12768 bytes,
    // filling the window exactly before the copy.
    Bytes block(32768);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 131 + i / 256);
    StreamWriter far;
    far.header().storedBlock(false, Bytes(block.begin(), block.begin() + 20000));
    far.storedBlock(false, Bytes(block.begin() + 20000, block.end()));
    // Length 258 (symbol 285) at distance 32768 (symbol 29, 13 extra bits all set).
    far.bits(1, 1).bits(1, 2).fixedSymbol(285).fixedDistance(29, 8191, 13).fixedSymbol(256);
    Bytes farExpected = block;
    farExpected.insert(farExpected.end(), block.begin(), block.begin() + 258);
    const Bytes farStream = far.finish(farExpected);

    // Each hand-built stream must first pass zlib, so a failure below points at the decoder rather
    // than the stream; each is then decoded under every blocking.
    for (const auto& [stream, expected] :
         {std::pair{nearStream, nearExpected}, std::pair{farStream, farExpected}}) {
        ASSERT_TRUE(zlibAccepts(stream));
        for (const Blocking& blocking : kBlockings) {
            // Output chunks are capped at 1 MiB here.
            const Decoded d =
                decodeInBlocks(stream, blocking.in, std::min<std::size_t>(blocking.out, 1 << 20));
            EXPECT_EQ(d.status, Status::StreamEnd);
            EXPECT_TRUE(d.bytes == expected);
        }
    }
}

TEST(Inflate, HeadersAtTheEdgesOfTheRules) {
    // CINFO 0..7 all fine with CM 8 and the right check bits; the smallest window changes nothing
    // about the distances a stream may use.
    const Bytes body = compressWithZlib(bytesOf("window"), 9, Z_DEFAULT_STRATEGY);
    for (unsigned cinfo = 0; cinfo <= 7; ++cinfo) {
        Bytes stream = body;
        // CMF becomes CM 8 with the chosen CINFO in the top four bits, and FLG is set so the
        // 16-bit header is a multiple of 31. Cinfo 7 gives 0x7800 = 30720, and 30720 % 31 = 30, so
        // FLG is 1.
        stream[0] = static_cast<std::uint8_t>(cinfo << 4 | 8);
        stream[1] = static_cast<std::uint8_t>(31 - (stream[0] << 8) % 31);
        if (stream[1] == 31) stream[1] = 0;
        ASSERT_EQ((stream[0] << 8 | stream[1]) % 31, 0);
        const Decoded d = decodeInBlocks(stream, 2048, 2048);
        EXPECT_EQ(d.status, Status::StreamEnd) << cinfo;
        EXPECT_EQ(d.bytes, bytesOf("window"));
    }
}

struct BrokenCase {
    const char* what;
    Bytes stream;
    Status expected;
};

// Each case breaks one rule, starting either from one good zlib stream or from a stream built bit
// by bit. The header cases recompute FLG so that only the intended field is wrong.
std::vector<BrokenCase> brokenStreams() {
    const Bytes good = compressWithZlib(bytesOf("hello, hello, hello"), 9, Z_DEFAULT_STRATEGY);
    std::vector<BrokenCase> cases;
    auto withHeader = [&](std::uint8_t cmf, std::uint8_t flg) {
        Bytes s = good;
        s[0] = cmf;
        s[1] = flg;
        return s;
    };
    // The low four bits of 0x77 make the method 7; FLG is then rewritten so the check bits pass
    // and only the method is wrong.
    cases.push_back({"method 7", withHeader(0x77, 0x01 + 0), Status::BadHeader});
    cases.back().stream[1] = static_cast<std::uint8_t>(31 - (0x77 << 8) % 31);
    // 0x88 has method 8 and CINFO 8, one past the largest CINFO the edge-case test accepts.
    cases.push_back({"window 64 KiB (CINFO 8)", withHeader(0x88, 0), Status::BadHeader});
    cases.back().stream[1] = static_cast<std::uint8_t>(31 - (0x88 << 8) % 31);
    // 0x789D is one more than the valid 0x789C, so the header is no longer a multiple of 31.
    cases.push_back({"check bits wrong", withHeader(0x78, 0x9D), Status::BadHeader});
    // FDICT with check bits that are right for it.
    cases.push_back({"preset dictionary", withHeader(0x78, 0x20), Status::BadHeader});
    // Keeps the preset-dictionary bit 0x20 and adds what is needed to reach a multiple of 31, so
    // only that flag is at fault.
    cases.back().stream[1] = static_cast<std::uint8_t>(0x20 + 31 - (0x7820 % 31));
    // Both Adler cases flip one bit of the stored trailer, so the data decodes in full and only
    // the checksum comparison fails.
    Bytes badAdler = good;
    badAdler.back() ^= 1;
    cases.push_back({"Adler-32 off by a bit", badAdler, Status::CorruptData});
    Bytes badFirstAdler = good;
    badFirstAdler[badFirstAdler.size() - 4] ^= 0x80;
    cases.push_back({"Adler-32 high byte", badFirstAdler, Status::CorruptData});

    // A final block of type 3, which no block kind uses.
    cases.push_back({"block type 3",
                     StreamWriter().header().bits(1, 1).bits(3, 2).finishWithoutCheck(),
                     Status::CorruptData});
    {
        StreamWriter w;
        // A stored length of 5 with 0xFFFB as its complement, where the complement of 5 is 0xFFFA.
        w.header().bits(1, 1).bits(0, 2).alignToByte().bits(5, 16).bits(0xFFFB, 16);
        cases.push_back(
            {"stored length and complement disagree", w.finish({}), Status::CorruptData});
    }
    {
        StreamWriter w;
        // One literal, then a copy from distance 2, one byte further back than the output reaches.
        w.header().bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(257).fixedDistance(1);
        cases.push_back({"distance 2 after one byte", w.fixedSymbol(256).finish(bytesOf("aaaa")),
                         Status::CorruptData});
    }
    {
        StreamWriter w;
        // Distance symbol 0 means distance 1, but no byte has been written yet.
        w.header().bits(1, 1).bits(1, 2).fixedSymbol(257).fixedDistance(0);
        cases.push_back(
            {"distance 1 before any output", w.fixedSymbol(256).finish({}), Status::CorruptData});
    }
    {
        StreamWriter w;
        // Symbol 286 fits the fixed code's last 8-bit range but is not a valid length symbol.
        w.header().bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(286).fixedDistance(0);
        cases.push_back({"length symbol 286", w.fixedSymbol(256).finish({}), Status::CorruptData});
    }
    {
        StreamWriter w;
        // Symbol 30 fits in five bits but is not a valid distance symbol.
        w.header().bits(1, 1).bits(1, 2).fixedSymbol('a').fixedSymbol(257).fixedDistance(30);
        cases.push_back({"distance symbol 30", w.fixedSymbol(256).finish({}), Status::CorruptData});
    }
    // Dynamic blocks: HLIT 0 (257 codes), HDIST 0 (1 code), HCLEN 14 (18 lengths).
    auto dynamicHeader = [](StreamWriter& w, const std::vector<unsigned>& codeLengthLengths) {
        // Starts a final dynamic block with HLIT and HDIST 0. HCLEN is the list size minus 4, and
        // each code-length-code length goes in 3 bits, in the order the format transmits them.
        w.header().bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5);
        w.bits(static_cast<std::uint32_t>(codeLengthLengths.size() - 4), 4);
        for (unsigned l : codeLengthLengths) w.bits(l, 3);
    };
    {
        // Symbols 16, 17, 18 all one bit long: three codes in a space of two.
        StreamWriter w;
        dynamicHeader(w, {1, 1, 1, 0});
        cases.push_back(
            {"over-subscribed code length code", w.finishWithoutCheck(), Status::CorruptData});
    }
    {
        // Only 0 and 8, each two bits: half the space unused (the zero bits after it would
        // otherwise decode as lengths of 0 until the input ends).
        StreamWriter w;
        dynamicHeader(w, {0, 0, 0, 2, 2});
        cases.push_back(
            {"incomplete code length code", w.finishWithoutCheck(), Status::CorruptData});
    }
    {
        // Code length code: 18 -> "0", 0 -> "10", 2 -> "11". Literal 0 and the end code get two
        // bits each, nothing else any: half the space unused. No distance code.
        StreamWriter w;
        dynamicHeader(w, {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
        // The steps send these lengths: 2 ('11') for literal 0, then 18 ('0') with 127 extra for
        // 138 zeros, then 18 with 106 extra for 117 zeros. Next comes 2 for the end code and 0
        // ('10') for the single distance length, 1 + 138 + 117 + 1 + 1 = 258 lengths in all.
        w.code(3, 2).code(0, 1).bits(127, 7).code(0, 1).bits(106, 7).code(3, 2).code(2, 2);
        cases.push_back(
            {"incomplete literal/length code", w.finishWithoutCheck(), Status::CorruptData});
    }
    {
        // Code length code: 18 and 1 and 2 (order 16,17,18,0,8,7,9,6,10,5,11,4,12,3,13,2,14,1):
        // 18 -> "0", 1 -> "10", 2 -> "11". Literal lengths: 0..255 all 1 bit (over-subscribed).
        StreamWriter w;
        dynamicHeader(w, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2});
        for (int i = 0; i < 258; ++i) w.code(2, 2);  // 256 literals, end and distance 0: 1 bit
        cases.push_back(
            {"over-subscribed literal/length code", w.finishWithoutCheck(), Status::CorruptData});
    }
    {
        StreamWriter w;
        dynamicHeader(w, {2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
        // '11' is symbol 16, copy the previous length, followed by its 2 extra bits; being first,
        // it has no previous length.
        w.code(3, 2).bits(0, 2);  // 16 ("11") first: nothing to repeat
        cases.push_back(
            {"repeat with nothing before it", w.finishWithoutCheck(), Status::CorruptData});
    }
    {
        // 18 ("0") with 127 extra: 138 zeros, twice = 276 > 258 lengths.
        StreamWriter w;
        dynamicHeader(w, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2});
        w.code(0, 1).bits(127, 7).code(0, 1).bits(127, 7);
        cases.push_back(
            {"repeat past the last length", w.finishWithoutCheck(), Status::CorruptData});
    }
    return cases;
}

// Each broken stream is decoded whole, then one byte at a time on both sides. Both must give the
// case's status and exactly the bytes zlib wrote before refusing.
TEST(Inflate, BrokenStreamsGiveTheirCodeAndZlibRefusesThemToo) {
    for (const BrokenCase& c : brokenStreams()) {
        SCOPED_TRACE(c.what);
        Bytes zlibOutput;
        EXPECT_FALSE(zlibAccepts(c.stream, &zlibOutput));
        for (const Blocking& blocking : {Blocking{SIZE_MAX, 4096}, Blocking{1, 1}}) {
            const Decoded d = decodeInBlocks(c.stream, blocking.in, blocking.out);
            EXPECT_EQ(d.status, c.expected);
            // What came before the fault, and nothing of the faulty part.
            EXPECT_EQ(d.bytes, zlibOutput);
        }
    }
}

// Every proper prefix of each setting's stream, from empty to one byte short, must end as
// Truncated under both chunk sizes, never as StreamEnd or another error.
TEST(Inflate, EveryCutShortStreamIsTruncated) {
    for (const Setting& setting : kSettings) {
        SCOPED_TRACE(setting.name);
        const Bytes whole = compressWithZlib(bytesOf("cut, cut, cut short: this stream ends early"),
                                             setting.level, setting.strategy);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const Bytes cut(whole.begin(), whole.begin() + length);
            for (std::size_t chunk : {std::size_t{1}, std::size_t{2048}}) {
                EXPECT_EQ(decodeInBlocks(cut, chunk, 2048).status, Status::Truncated) << length;
            }
        }
    }
}

TEST(Inflate, AdlerMatchesAWorkedExampleAndZlib) {
    // The usual worked example: "Wikipedia" sums to 0x11E60398.
    const Bytes word = bytesOf("Wikipedia");
    EXPECT_EQ(adler32Update(1, word.data(), word.size()), 0x11E60398u);
    // And across the 5552-byte runs, against zlib.
    Bytes big(100000, 0xFF);
    EXPECT_EQ(adler32Update(1, big.data(), big.size()),
              adler32(1, big.data(), static_cast<uInt>(big.size())));
}

}  // namespace
}  // namespace zinflate
