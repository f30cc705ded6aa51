#include "flash/swf_inflate.h"

#include <cstdint>
#include <memory>
#include <new>

#include "codec/inflate.h"
#include "flash/swf_header.h"
#include "sys/file_operations.h"
#include "sys/file_stream.h"

namespace {

constexpr std::size_t kBlockSize = 2048;

// Copies the movie's body, from offset 8 to the end, into its own file.
ResultCode copyCompressedBody(FileStream& movie, const std::string& segmentPath) {
    FileStream segment;
    ResultCode result = segment.open(segmentPath, FileStream::Mode::Create);
    if (result != kOk) return result;
    unsigned char block[kBlockSize];
    for (;;) {
        std::size_t got = 0;
        result = movie.readSome(block, sizeof block, got);
        if (result != kOk || got == 0) break;
        result = segment.write(block, got);
        if (result != kOk) break;
    }
    const ResultCode closed = segment.close();
    return result != kOk ? result : closed;
}

// Inflates the zlib stream in segmentPath onto the end of target, block by block. A stream
// that ends before its end and Adler-32 is as corrupt as one with bad data: the copy would be
// short. The decoder's state (its 32 KiB window) lives on the heap, not the stack.
ResultCode inflateBody(const std::string& segmentPath, FileStream& target) {
    FileStream segment;
    ResultCode result = segment.open(segmentPath, FileStream::Mode::Read);
    if (result != kOk) return result;
    std::unique_ptr<zinflate::State> state(new (std::nothrow) zinflate::State);
    if (!state) return kErrNoMemory;
    zinflate::init(*state);
    unsigned char in[kBlockSize];
    unsigned char out[kBlockSize];
    std::size_t inStart = 0, inEnd = 0;
    bool inputEnded = false;
    for (;;) {
        if (inStart == inEnd && !inputEnded) {
            result = segment.readSome(in, sizeof in, inEnd);
            if (result != kOk) break;
            inStart = 0;
            inputEnded = inEnd == 0;
        }
        std::size_t taken = inEnd - inStart;
        std::size_t produced = sizeof out;
        const zinflate::Status status =
            zinflate::decode(*state, in + inStart, &taken, inputEnded, out, &produced);
        inStart += taken;
        if (produced > 0) {
            result = target.write(out, produced);
            if (result != kOk) break;
        }
        if (status == zinflate::Status::StreamEnd) break;
        if (status != zinflate::Status::NeedsInput && status != zinflate::Status::OutputFull) {
            result = kErrSwfCorrupt;  // BadHeader, CorruptData, Truncated
            break;
        }
    }
    return result;
}

}  // namespace

ResultCode inflateSwfMovie(const std::string& moviePath, const std::string& folder) {
    if (!fileExists(moviePath)) return kOk;
    unsigned char header[kSwfHeaderSize];
    {
        FileStream movie;
        ResultCode result = movie.open(moviePath, FileStream::Mode::Read);
        if (result != kOk) return result;
        result = movie.readExact(header, sizeof header);
        if (result == kIoReadBeyondEnd) return kErrSwfTooShort;
        if (result != kOk) return result;
        result = copyCompressedBody(movie, folder + kCompressedSegmentName);
        if (result != kOk) return result;
    }
    FileStream expanded;
    ResultCode result = expanded.open(folder + kUncompressedMovieName, FileStream::Mode::Create);
    if (result != kOk) return result;
    result = expanded.write(kSwfUncompressed, kSwfSignatureSize);
    if (result == kOk) result = expanded.write(header + 3, kSwfHeaderSize - 3);
    if (result == kOk) result = inflateBody(folder + kCompressedSegmentName, expanded);
    const ResultCode closed = expanded.close();
    return result != kOk ? result : closed;
}
