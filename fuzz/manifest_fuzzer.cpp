// libFuzzer target: a manifest's text through the tool's reader (toml++ without exceptions).
// The files and folders it names are never looked up on disk: every one reads as a few bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tool/manifest_file.h"

namespace {

bool fakeFile(const std::filesystem::path&, std::vector<std::uint8_t>& bytes, std::string&) {
    bytes.assign({'M', 'Z', 1, 2});
    return true;
}

bool fakeFolder(const std::filesystem::path&, std::vector<DataFileInput>& files, std::string&) {
    files = {DataFileInput{"a.txt", {'a'}, false}, DataFileInput{"sub\\b.txt", {}, false}};
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ManifestFileAccess access{fakeFile, fakeFolder};
    Manifest manifest;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!parseManifest(text, "/nonexistent-fuzz-base", manifest, error, {}, access) &&
        error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
