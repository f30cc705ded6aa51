#include "codec/inflate.h"

#include <cstring>

namespace zinflate {
namespace {

enum Stage : std::uint8_t {
    kHeader,
    kBlockHeader,
    kStoredHeader,
    kStoredCopy,
    kTableCounts,
    kCodeLengthLengths,
    kCodeLengths,
    kLiteralOrLength,
    kDistance,
    kCopy,
    kCheck,
    kDone,
};

constexpr std::uint32_t kWindowMask = State::kWindowBytes - 1;

// Literal/length symbols 257..285 and distance symbols 0..29: base value and extra bits.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block sends the code lengths of the code length code.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

enum class Incomplete { Refused, SingleCodeAllowed, EmptyOrSingleAllowed };

// Sets up code from n code lengths (0 = symbol unused). An over-subscribed set never decodes.
// An incomplete one leaves bit patterns that mean nothing; like zlib, only the degenerate
// cases deflate encoders really write are taken: one code of one bit (a block with just its
// end, or a single distance) and, for distances, no code at all (a block of literals only).
bool buildCode(HuffmanCode& code, const std::uint8_t* lengths, unsigned n, Incomplete incomplete) {
    std::memset(code.counts, 0, sizeof code.counts);
    for (unsigned i = 0; i < n; ++i) ++code.counts[lengths[i]];
    code.counts[0] = 0;
    int left = 1;  // code space not yet used, in units of the current length
    std::uint16_t offsets[16];
    offsets[1] = 0;
    for (unsigned length = 1; length < 16; ++length) {
        left = left * 2 - code.counts[length];
        if (left < 0) return false;
        if (length < 15) offsets[length + 1] = offsets[length] + code.counts[length];
    }
    const unsigned used = offsets[15] + code.counts[15];
    if (left > 0) {
        const bool single = used == 1 && code.counts[1] == 1;
        const bool empty = used == 0;
        if (incomplete == Incomplete::Refused) return false;
        if (!single && !(empty && incomplete == Incomplete::EmptyOrSingleAllowed)) return false;
    }
    for (unsigned symbol = 0; symbol < n; ++symbol) {
        if (lengths[symbol] != 0) code.symbols[offsets[lengths[symbol]]++] = symbol;
    }
    // Canonical codes, first bit sent = most significant; the table is indexed by the stream's
    // bits in arrival order, so each code goes in bit-reversed, repeated for every value of the
    // bits after it.
    std::memset(code.fast, 0, sizeof code.fast);
    unsigned next = 0;
    unsigned index = 0;
    for (unsigned length = 1; length <= HuffmanCode::kFastBits; ++length, next <<= 1) {
        for (unsigned k = 0; k < code.counts[length]; ++k, ++next) {
            unsigned reversed = 0;
            for (unsigned b = 0; b < length; ++b) reversed |= ((next >> b) & 1) << (length - 1 - b);
            const std::uint16_t entry =
                static_cast<std::uint16_t>(code.symbols[index++] << 4 | length);
            for (unsigned r = reversed; r < (1u << HuffmanCode::kFastBits); r += 1u << length) {
                code.fast[r] = entry;
            }
        }
    }
    return true;
}

void buildFixedCodes(State& s) {
    std::uint8_t* lengths = s.lengths;
    std::memset(lengths, 8, 144);
    std::memset(lengths + 144, 9, 112);
    std::memset(lengths + 256, 7, 24);
    std::memset(lengths + 280, 8, 8);
    buildCode(s.literalCode, lengths, 288, Incomplete::Refused);
    // 32 five-bit codes, so that symbols 30 and 31 decode (and are refused as distances).
    std::memset(lengths, 5, 32);
    buildCode(s.distanceCode, lengths, 32, Incomplete::Refused);
}

constexpr int kNeedBits = -1;
constexpr int kBadCode = -2;

// The symbol the next bits of the stream start with, and its length in *length; kNeedBits when
// the bits at hand end before the code does, kBadCode for a pattern no code starts with.
inline int peekSymbol(const HuffmanCode& code, std::uint64_t bits, unsigned bitCount,
                      unsigned* length) {
    const unsigned entry = code.fast[bits & ((1u << HuffmanCode::kFastBits) - 1)];
    if (entry != 0 && (entry & 15) <= bitCount) {
        *length = entry & 15;
        return static_cast<int>(entry >> 4);
    }
    // The canonical walk: codes of each length form a contiguous range after those shorter.
    int codeValue = 0, first = 0, index = 0;
    for (unsigned n = 1; n < 16; ++n) {
        if (n > bitCount) return kNeedBits;
        codeValue |= static_cast<int>((bits >> (n - 1)) & 1);
        const int count = code.counts[n];
        if (codeValue - first < count) {
            *length = n;
            return code.symbols[index + codeValue - first];
        }
        index += count;
        first = (first + count) << 1;
        codeValue <<= 1;
    }
    return kBadCode;
}

}  // namespace

std::uint32_t adler32Update(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
    constexpr std::uint32_t kModulus = 65521;
    // 5552 bytes is the most that can be summed before b could pass 2^32 (RFC 1950's NMAX).
    constexpr std::size_t kRun = 5552;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        std::size_t n = size < kRun ? size : kRun;
        size -= n;
        while (n-- > 0) {
            a += *data++;
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return b << 16 | a;
}

void init(State& state) {
    state.windowPosition = 0;
    state.windowFilled = 0;
    state.bits = 0;
    state.bitCount = 0;
    state.adler = 1;
    state.stage = kHeader;
    state.error = 0;
}

Status decode(State& s, const std::uint8_t* input, std::size_t* inputSize, bool inputEnds,
              std::uint8_t* output, std::size_t* outputSize) {
    if (s.error != 0) {
        *inputSize = 0;
        *outputSize = 0;
        return static_cast<Status>(s.error);
    }
    const std::uint8_t* in = input;
    const std::uint8_t* const inEnd = input + *inputSize;
    std::uint8_t* out = output;
    std::uint8_t* const outEnd = output + *outputSize;
    const std::uint8_t* unsummed = output;  // output not yet in s.adler
    // Held in locals so that stores through out (which may alias anything) do not force them
    // back to memory; written back on the way out.
    std::uint64_t bits = s.bits;
    unsigned bitCount = s.bitCount;
    std::uint32_t position = s.windowPosition;
    std::uint32_t filled = s.windowFilled;
    Status result;

    // The bit buffer never holds more than 32 bits, so the input taken never runs more than
    // the stream's last 4 bytes (its Adler-32) ahead of the bits used: the end of the stream
    // is also the end of the input taken.
    auto fill = [&] {
        while (bitCount <= 24 && in != inEnd) {
            bits |= static_cast<std::uint64_t>(*in++) << bitCount;
            bitCount += 8;
        }
    };
    auto need = [&](unsigned n) {
        while (bitCount < n) {
            if (in == inEnd) return false;
            bits |= static_cast<std::uint64_t>(*in++) << bitCount;
            bitCount += 8;
        }
        return true;
    };
    auto drop = [&](unsigned n) {
        bits >>= n;
        bitCount -= n;
    };
    auto low = [&](unsigned from, unsigned n) {
        return static_cast<unsigned>(bits >> from) & ((1u << n) - 1);
    };
    auto emit = [&](std::uint8_t byte) {
        *out++ = byte;
        s.window[position] = byte;
        position = (position + 1) & kWindowMask;
        if (filled < State::kWindowBytes) ++filled;
    };
    auto endOfBlock = [&] { s.stage = s.lastBlock ? kCheck : kBlockHeader; };

    for (;;) {
        switch (s.stage) {
            case kHeader: {
                if (!need(16)) goto needInput;
                const unsigned cmf = low(0, 8), flg = low(8, 8);
                if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf << 8 | flg) % 31 != 0 ||
                    (flg & 0x20) != 0) {
                    result = Status::BadHeader;
                    goto leave;
                }
                drop(16);
                s.stage = kBlockHeader;
                break;
            }
            case kBlockHeader: {
                if (!need(3)) goto needInput;
                s.lastBlock = low(0, 1) != 0;
                const unsigned type = low(1, 2);
                drop(3);
                if (type == 0) {
                    s.stage = kStoredHeader;
                } else if (type == 1) {
                    buildFixedCodes(s);
                    s.stage = kLiteralOrLength;
                } else if (type == 2) {
                    s.stage = kTableCounts;
                } else {
                    goto corrupt;
                }
                break;
            }
            case kStoredHeader: {
                drop(bitCount & 7);  // a stored block starts on a byte boundary
                if (!need(32)) goto needInput;
                const unsigned length = low(0, 16);
                if (length != (~low(16, 16) & 0xFFFF)) goto corrupt;
                drop(32);  // leaves the bit buffer empty: the bytes come straight from input
                s.remaining = length;
                s.stage = kStoredCopy;
                break;
            }
            case kStoredCopy: {
                std::size_t n = s.remaining;
                if (n > static_cast<std::size_t>(inEnd - in))
                    n = static_cast<std::size_t>(inEnd - in);
                if (n > static_cast<std::size_t>(outEnd - out))
                    n = static_cast<std::size_t>(outEnd - out);
                s.remaining -= static_cast<std::uint32_t>(n);
                while (n-- > 0) emit(*in++);
                if (s.remaining > 0) {
                    if (in == inEnd) goto needInput;
                    goto outputFull;
                }
                endOfBlock();
                break;
            }
            case kTableCounts:
                if (!need(14)) goto needInput;
                s.literalCount = low(0, 5) + 257;
                s.distanceCount = low(5, 5) + 1;
                s.lengthCount = low(10, 4) + 4;
                drop(14);
                if (s.literalCount > 286 || s.distanceCount > 30) goto corrupt;
                std::memset(s.lengths, 0, 19);
                s.lengthIndex = 0;
                s.stage = kCodeLengthLengths;
                break;
            case kCodeLengthLengths:
                while (s.lengthIndex < s.lengthCount) {
                    if (!need(3)) goto needInput;
                    s.lengths[kCodeLengthOrder[s.lengthIndex++]] =
                        static_cast<std::uint8_t>(low(0, 3));
                    drop(3);
                }
                if (!buildCode(s.literalCode, s.lengths, 19, Incomplete::Refused)) goto corrupt;
                s.lengthIndex = 0;
                s.stage = kCodeLengths;
                break;
            case kCodeLengths: {
                const unsigned total = s.literalCount + s.distanceCount;
                while (s.lengthIndex < total) {
                    fill();
                    unsigned length;
                    const int symbol = peekSymbol(s.literalCode, bits, bitCount, &length);
                    if (symbol == kNeedBits) goto needInput;
                    if (symbol == kBadCode) goto corrupt;
                    if (symbol < 16) {
                        drop(length);
                        s.lengths[s.lengthIndex++] = static_cast<std::uint8_t>(symbol);
                        continue;
                    }
                    // 16: the previous length 3-6 times; 17: zero 3-10 times; 18: zero 11-138.
                    const unsigned extra = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
                    if (!need(length + extra)) goto needInput;
                    const unsigned repeat = (symbol == 18 ? 11 : 3) + low(length, extra);
                    drop(length + extra);
                    std::uint8_t value = 0;
                    if (symbol == 16) {
                        if (s.lengthIndex == 0) goto corrupt;
                        value = s.lengths[s.lengthIndex - 1];
                    }
                    if (repeat > total - s.lengthIndex) goto corrupt;
                    std::memset(s.lengths + s.lengthIndex, value, repeat);
                    s.lengthIndex += repeat;
                }
                // A block must be able to end.
                if (s.lengths[256] == 0) goto corrupt;
                if (!buildCode(s.literalCode, s.lengths, s.literalCount,
                               Incomplete::SingleCodeAllowed) ||
                    !buildCode(s.distanceCode, s.lengths + s.literalCount, s.distanceCount,
                               Incomplete::EmptyOrSingleAllowed)) {
                    goto corrupt;
                }
                s.stage = kLiteralOrLength;
                break;
            }
            case kLiteralOrLength:
                for (;;) {
                    fill();
                    unsigned length;
                    const int symbol = peekSymbol(s.literalCode, bits, bitCount, &length);
                    if (symbol == kNeedBits) goto needInput;
                    if (symbol == kBadCode) goto corrupt;
                    if (symbol < 256) {
                        if (out == outEnd) goto outputFull;
                        drop(length);
                        emit(static_cast<std::uint8_t>(symbol));
                        continue;
                    }
                    if (symbol == 256) {
                        drop(length);
                        endOfBlock();
                        break;
                    }
                    const unsigned index = static_cast<unsigned>(symbol) - 257;
                    if (index >= 29) goto corrupt;
                    const unsigned extra = kLengthExtra[index];
                    if (!need(length + extra)) goto needInput;
                    s.remaining = kLengthBase[index] + low(length, extra);
                    drop(length + extra);
                    s.stage = kDistance;
                    break;
                }
                break;
            case kDistance: {
                fill();
                unsigned length;
                const int symbol = peekSymbol(s.distanceCode, bits, bitCount, &length);
                if (symbol == kNeedBits) goto needInput;
                if (symbol == kBadCode || symbol >= 30) goto corrupt;
                const unsigned extra = kDistanceExtra[symbol];
                if (!need(length + extra)) goto needInput;
                s.distance = kDistanceBase[symbol] + low(length, extra);
                drop(length + extra);
                if (s.distance > filled) goto corrupt;  // before the first byte of output
                s.stage = kCopy;
                break;
            }
            case kCopy: {
                std::size_t n = s.remaining;
                if (n > static_cast<std::size_t>(outEnd - out))
                    n = static_cast<std::size_t>(outEnd - out);
                s.remaining -= static_cast<std::uint32_t>(n);
                const std::uint32_t distance = s.distance;
                while (n-- > 0) emit(s.window[(position - distance) & kWindowMask]);
                if (s.remaining > 0) goto outputFull;
                s.stage = kLiteralOrLength;
                break;
            }
            case kCheck: {
                drop(bitCount & 7);
                if (!need(32)) goto needInput;
                s.adler =
                    adler32Update(s.adler, unsummed, static_cast<std::size_t>(out - unsummed));
                unsummed = out;
                // Most significant byte first.
                const std::uint32_t stored =
                    low(0, 8) << 24 | low(8, 8) << 16 | low(16, 8) << 8 | low(24, 8);
                drop(32);
                if (stored != s.adler) goto corrupt;
                s.stage = kDone;
                break;
            }
            default:  // kDone
                result = Status::StreamEnd;
                goto leave;
        }
    }

needInput:
    result = inputEnds ? Status::Truncated : Status::NeedsInput;
    goto leave;
outputFull:
    result = Status::OutputFull;
    goto leave;
corrupt:
    result = Status::CorruptData;
leave:
    s.adler = adler32Update(s.adler, unsummed, static_cast<std::size_t>(out - unsummed));
    s.bits = bits;
    s.bitCount = bitCount;
    s.windowPosition = position;
    s.windowFilled = filled;
    if (result != Status::StreamEnd && result != Status::NeedsInput &&
        result != Status::OutputFull) {
        s.error = static_cast<std::uint8_t>(result);
    }
    *inputSize = static_cast<std::size_t>(in - input);
    *outputSize = static_cast<std::size_t>(out - output);
    return result;
}

}  // namespace zinflate
