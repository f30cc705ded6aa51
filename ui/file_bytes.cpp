#include "ui/file_bytes.h"

#include <cstdint>
#include <limits>

#include "sys/file_stream.h"

ResultCode readFileBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    FileStream file;
    ResultCode result = file.open(path, FileStream::Mode::Read);
    std::int64_t size = 0;
    if (result == kOk) result = file.size(size);
    if (result != kOk) return result;
    // Pictures and licence texts are small; a size that does not fit a 32-bit count is no
    // file these controls can show.
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::int32_t>::max()) {
        return kErrNoMemory;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (!bytes.empty()) result = file.readExact(bytes.data(), bytes.size());
    file.close();
    return result;
}
