// libFuzzer target: a saver data file from untrusted bytes. The stub's record decoders and its
// rule for data file names, then the tool's whole reader (record, table, blocks, explode).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "package/extraction_rules.h"
#include "package/package_format.h"
#include "tool/installer_reader.h"

namespace {

// A name the rule lets through must stay inside the saver's folder.
void checkDataFileName(const std::string& name) {
    if (!isSafeDataFileName(name)) return;
    if (name.empty()) return;
    if (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) std::abort();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) std::abort();
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (size >= kDataFileRecordSize) {
        const DataFileRecord record = decodeDataFileRecord(input.first<kDataFileRecordSize>());
        if (record.fileName.size() > kMaxDataFileNameLength) std::abort();
        checkDataFileName(record.fileName);
    }
    if (size >= kDataBlockHeaderSize) {
        (void)decodeDataBlockHeader(input.first<kDataBlockHeaderSize>());
    }

    static const InstallerHeader header = [] {
        InstallerHeader h;
        h.entries[kSlotPreview].name = "installer.swf";
        h.entries[kSlotSaverData].name = "saver.dat";
        return h;
    }();
    InstallerView view;
    readSaverDataFile(input, header, view);
    if (view.saverData) {
        if (view.saverData->files.size() > static_cast<std::size_t>(kMaxDataFiles)) std::abort();
        for (const DataFileView& file : view.saverData->files)
            checkDataFileName(file.record.fileName);
    }
    return 0;
}
