// libFuzzer target: the preview movie's first bytes as the header check reads them from a file
// (in shared memory, so the file system does not set the pace).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flash/swf_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/dev/shm/nrv_swf_fuzz_" + std::to_string(getpid()) + ".swf";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::string signature = "old";
    const ResultCode kind = readSWFFileFormatType(path, signature);
    if (kind == kOk && signature != kSwfUncompressed && signature != kSwfCompressed) std::abort();
    std::uint8_t version = 0;
    const ResultCode check = readSWFFile_FWS_Format(path, version);
    if (check == kOk && (version < kLowestSwfVersion || version > kHighestSwfVersion)) std::abort();
    if (check == kOk && size < 4) std::abort();
    return 0;
}
