// The cost of the stub's package check: a 64 MiB package (header with its checksum, then entry
// bytes) written to a file and checked as the stub checks its working copy, in 64 KiB blocks
// through the stub's own table-driven CRC-32. Best of several runs, with the file in the page
// cache, so it measures the check rather than the disk.
//   package_check_bench [-r repetitions] [-m megabytes]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "package/package_integrity.h"
#include "tool/package_checksum.h"

namespace {

using Clock = std::chrono::steady_clock;

bool checkFile(const std::string& path, const PackageChecksum& record, std::uint8_t* block) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    PackageIntegrityCheck check(record);
    while (check.remaining() > 0) {
        const std::size_t want =
            std::min<std::size_t>(kIntegrityBlockSize, static_cast<std::size_t>(check.remaining()));
        const std::size_t got = std::fread(block, 1, want, f);
        check.add(std::span(block, got));
        if (got < want) break;
    }
    std::fclose(f);
    return check.passed();
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 5;
    std::size_t megabytes = 64;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "-r") == 0) repetitions = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "-m") == 0) megabytes = std::strtoul(argv[i + 1], nullptr, 10);
    }
    std::vector<std::uint8_t> package(megabytes << 20);
    std::uint32_t x = 12345;
    for (auto& b : package) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 24);
    package[kEntriesOffset] = 0;
    stampPackageChecksum(package);
    const auto record = decodePackageChecksum(std::span(package).first<kInstallerHeaderSize>());

    const std::string path =
        (std::filesystem::temp_directory_path() / "package_check_bench.bin").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(package.data(), 1, package.size(), out) != package.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::fclose(out);
    package.clear();
    package.shrink_to_fit();

    auto block = std::make_unique<std::uint8_t[]>(kIntegrityBlockSize);
    double best = 1e9;
    bool passed = true;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = Clock::now();
        passed = checkFile(path, *record, block.get()) && passed;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::filesystem::remove(path);
    const double mb = static_cast<double>(megabytes << 20) / 1e6;
    std::printf("package check: %zu MiB in 64 KiB blocks, best of %d: %.1f ms, %.0f MB/s%s\n",
                megabytes, repetitions, best * 1000, mb / best, passed ? "" : " (FAILED)");
    return passed ? 0 : 1;
}
