#include "flash/swf_header.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <share.h>
#endif

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

enum class Opened { Yes, Missing, Failed };

// Read only, and no other program may write the movie while its header is read. The C runtime's
// _fsopen carries the share mode on Windows; other hosts have no share modes.
Opened openDenyWrite(const std::string& path, OpenFile& file) {
    errno = 0;
#ifdef _WIN32
    file.reset(_fsopen(path.c_str(), "rb", _SH_DENYWR));
#else
    file.reset(std::fopen(path.c_str(), "rb"));
#endif
    if (file) return Opened::Yes;
    return errno == ENOENT ? Opened::Missing : Opened::Failed;
}

// Exactly count bytes, or the code that tells a short file from one that cannot be read.
ResultCode readExactly(std::FILE* file, void* buffer, std::size_t count) {
    const std::size_t got = std::fread(buffer, 1, count, file);
    if (got == count) return kOk;
    return std::ferror(file) ? kErrSwfUnreadable : kErrSwfTooShort;
}

}  // namespace

ResultCode readSWFFileFormatType(const std::string& swfFilename, std::string& swfSignature) {
    OpenFile file;
    switch (openDenyWrite(swfFilename, file)) {
        case Opened::Missing:
            return kOk;  // the control is then given the name as it is
        case Opened::Failed:
            return kErrSwfUnreadable;
        case Opened::Yes:
            break;
    }
    char signature[kSwfSignatureSize];
    const ResultCode read = readExactly(file.get(), signature, sizeof signature);
    if (read != kOk) return read;
    swfSignature.assign(signature, sizeof signature);
    return swfSignature == kSwfUncompressed || swfSignature == kSwfCompressed ? kOk : kErrNotSwf;
}

ResultCode readSWFFile_FWS_Format(const std::string& fileName, std::uint8_t& swfVersion) {
    swfVersion = 0;
    OpenFile file;
    switch (openDenyWrite(fileName, file)) {
        case Opened::Missing:
            return kOk;
        case Opened::Failed:
            return kErrSwfUnreadable;
        case Opened::Yes:
            break;
    }
    char signature[kSwfSignatureSize];
    ResultCode result = readExactly(file.get(), signature, sizeof signature);
    if (result != kOk) return result;
    if (std::memcmp(signature, kSwfUncompressed, kSwfSignatureSize) != 0) return kErrNotSwf;
    result = readExactly(file.get(), &swfVersion, 1);
    if (result != kOk) return result;
    if (swfVersion > kHighestSwfVersion) return kErrSwfTooNew;
    if (swfVersion < kLowestSwfVersion) return kErrSwfTooOld;
    return kOk;
}
