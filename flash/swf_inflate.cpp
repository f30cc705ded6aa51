#include "flash/swf_inflate.h"

#include <zlib.h>

#include <cstdint>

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
// that ends before zlib's end mark is as corrupt as one with bad data: the copy would be short.
ResultCode inflateBody(const std::string& segmentPath, FileStream& target) {
    FileStream segment;
    ResultCode result = segment.open(segmentPath, FileStream::Mode::Read);
    if (result != kOk) return result;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return kErrNoMemory;
    unsigned char in[kBlockSize];
    unsigned char out[kBlockSize];
    bool inputEnded = false;
    for (;;) {
        if (stream.avail_in == 0 && !inputEnded) {
            std::size_t got = 0;
            result = segment.readSome(in, sizeof in, got);
            if (result != kOk) break;
            inputEnded = got == 0;
            stream.next_in = in;
            stream.avail_in = static_cast<uInt>(got);
        }
        stream.next_out = out;
        stream.avail_out = sizeof out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof out - stream.avail_out;
        if (produced > 0) {
            result = target.write(out, produced);
            if (result != kOk) break;
        }
        if (status == Z_STREAM_END) break;
        if (status == Z_BUF_ERROR && inputEnded) {
            result = kErrSwfCorrupt;
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            result = kErrSwfCorrupt;  // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR
            break;
        }
    }
    inflateEnd(&stream);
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
