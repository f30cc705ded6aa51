// The cost of the stub's package check: a 64 MiB package (header with its checksum, then entry
// bytes) copied to a second file as the stub makes its working copy, in 64 KiB blocks, once
// plainly and once with every block going through the check as well. The check adds only its
// CRC-32C to the copy; the difference is what it costs. Best of several runs each, with the file
// in the page cache, so it measures the work rather than the disk.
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

#include "package/crc32c.h"
#include "package/package_integrity.h"
#include "tool/package_checksum.h"

namespace {

using Clock = std::chrono::steady_clock;

// Copies from to to, scanning every block when asked; true when the copy (and the check) went
// well.
bool copyFile(const std::string& from, const std::string& to, bool check, std::uint8_t* block) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in != nullptr && out != nullptr;
    PackageIntegrityScan scan(0, 0);
    while (ok) {
        const std::size_t got = std::fread(block, 1, kIntegrityBlockSize, in);
        ok = std::fwrite(block, 1, got, out) == got;
        if (check) scan.add(std::span(block, got));
        if (got < kIntegrityBlockSize) break;
    }
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    return ok && (!check || scan.outcome() == PackageCheckOutcome::Passed);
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
    const std::string path =
        (std::filesystem::temp_directory_path() / "package_check_bench.bin").string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || std::fwrite(package.data(), 1, package.size(), out) != package.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::fclose(out);

    // The check alone, over the package in memory: what it adds to a copy that reads and writes
    // every block anyway, without the noise of the files.
    double scanBest = 1e9;
    for (int r = 0; r < repetitions; ++r) {
        std::vector<std::uint8_t> bytes = package;
        const auto start = Clock::now();
        PackageIntegrityScan scan(0, 0);
        for (std::size_t at = 0; at < bytes.size(); at += kIntegrityBlockSize) {
            scan.add(
                std::span(bytes).subspan(at, std::min(kIntegrityBlockSize, bytes.size() - at)));
        }
        scanBest = std::min(scanBest, std::chrono::duration<double>(Clock::now() - start).count());
        if (scan.outcome() != PackageCheckOutcome::Passed) return 1;
    }
    package.clear();
    package.shrink_to_fit();

    const std::string copy = path + ".copy";
    auto block = std::make_unique<std::uint8_t[]>(kIntegrityBlockSize);
    double best[2] = {1e9, 1e9};
    bool passed = true;
    for (int r = 0; r < repetitions; ++r) {
        // Alternating which goes first, so that neither always meets the other's write-back.
        for (int i = 0; i < 2; ++i) {
            const int check = (i + r) % 2;
            const auto start = Clock::now();
            passed = copyFile(path, copy, check == 1, block.get()) && passed;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            best[check] = std::min(best[check], seconds);
        }
    }
    std::filesystem::remove(path);
    std::filesystem::remove(copy);
    const double mb = static_cast<double>(megabytes << 20) / 1e6;
    std::printf("check of %zu MiB in memory, best of %d: %.1f ms (%.0f MB/s)\n", megabytes,
                repetitions, scanBest * 1000, mb / scanBest);
    std::printf(
        "copy of %zu MiB in 64 KiB blocks, best of %d: %.1f ms plain, %.1f ms with the "
        "check: the check adds %.1f ms (%.0f MB/s of CRC-32C, %s)%s\n",
        megabytes, repetitions, best[0] * 1000, best[1] * 1000, (best[1] - best[0]) * 1000,
        mb / std::max(best[1] - best[0], 1e-6),
        crc32cHardwareAvailable() ? "by the crc32 instruction" : "by tables",
        passed ? "" : " (FAILED)");
    return passed ? 0 : 1;
}
