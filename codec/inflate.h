// Streaming decoder for the zlib format (RFC 1950: two header bytes, deflate data, Adler-32 of
// the output, big-endian) around deflate data (RFC 1951: stored, fixed-Huffman and
// dynamic-Huffman blocks). Portable C++: no Windows call, no global state, no allocation.
//
// The caller owns one State (about 36 KiB, best not on a small stack), calls init() once, then
// decode() as often as it likes with whatever input it has and an output buffer of any size;
// the 32 KiB window of earlier output lives in the State, so input and output may come and go
// in blocks of any size, down to single bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zinflate {

enum class Status {
    StreamEnd,    // the whole stream was decoded and its Adler-32 matched; nothing more comes
    NeedsInput,   // every input byte offered was taken; call again with more
    OutputFull,   // the output buffer is full; call again with room (and the input not taken)
    BadHeader,    // the two header bytes: method not 8, window over 32 KiB, check bits wrong,
                  // or a preset dictionary asked for (this decoder has none to give)
    CorruptData,  // a block type 3, a stored length whose complement is wrong, an over-subscribed
                  // or incomplete code, a code length repeat with nothing to repeat or running
                  // past the count, a literal/length symbol 286/287, a distance symbol 30/31 or
                  // reaching before the start of the output, or an Adler-32 that does not match
    Truncated,    // the caller said the input ends here, and the stream is not complete
};

// One Huffman code: the symbols of each length in canonical order, and a lookup on the next
// kFastBits bits of the stream for the codes no longer than that (longer codes, and bit
// patterns no code starts with, take the canonical walk over `counts`).
struct HuffmanCode {
    static constexpr unsigned kFastBits = 9;
    std::uint16_t counts[16];             // how many codes of each length (counts[0] unused)
    std::uint16_t symbols[288];           // the symbols ordered by (length, value)
    std::uint16_t fast[1u << kFastBits];  // symbol << 4 | length, or 0 for "walk"
};

// The whole state of one decode. Callers treat it as opaque.
struct State {
    static constexpr std::size_t kWindowBytes = 32768;  // the farthest distance deflate can reach

    std::uint8_t window[kWindowBytes];  // the last 32 KiB of output, circular
    std::uint32_t windowPosition;       // where the next output byte goes in window
    std::uint32_t windowFilled;         // how much of window holds output (up to kWindowBytes)
    std::uint64_t bits;                 // input bits not yet used, the oldest in bit 0 (<= 32)
    unsigned bitCount;
    std::uint32_t adler;      // of the output so far
    std::uint8_t stage;       // where decode() resumes
    bool lastBlock;           // the block being decoded has BFINAL set
    std::uint8_t error;       // the Status an earlier call ended with, once it is an error
    std::uint32_t remaining;  // bytes still to copy: of a stored block or of a match
    std::uint32_t distance;   // of the match being copied
    unsigned literalCount, distanceCount, lengthCount;  // HLIT + 257, HDIST + 1, HCLEN + 4
    unsigned lengthIndex;                               // the next code length to read
    std::uint8_t lengths[286 + 30];  // the code lengths of the block being set up
    HuffmanCode literalCode;  // literal/length; also holds the code length code while it is read
    HuffmanCode distanceCode;
};

// Makes state ready for a new stream.
void init(State& state);

// Decodes from input (*inputSize bytes) into output (room for *outputSize bytes). On return
// *inputSize holds how many input bytes were taken and *outputSize how many bytes were written;
// both are set on every result, errors included (output before a fault is delivered as
// decoded). inputEnds says that no input follows what is offered now. Results:
//   StreamEnd   the stream is complete and checked; input after its Adler-32 is not taken.
//               Calls after it return StreamEnd again and take and write nothing.
//   NeedsInput  all input taken and the stream goes on (never when inputEnds);
//   OutputFull  output is full and more output is due;
//   BadHeader, CorruptData   the stream is not valid (see Status);
//   Truncated   inputEnds and the stream stops short of its end (also a missing Adler-32).
// After an error, every further call returns the same error and does nothing.
Status decode(State& state, const std::uint8_t* input, std::size_t* inputSize, bool inputEnds,
              std::uint8_t* output, std::size_t* outputSize);

// Adler-32 (RFC 1950, section 8.2) of size bytes, continuing from adler (start from 1).
std::uint32_t adler32Update(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

}  // namespace zinflate
