// How fast a quiet install runs and how much memory the stub needs for it, against the plain
// copy of the same files. A Windows program, run under Wine's WOW64 with the i686 stub users get:
//   install_bench <stub.exe> <impborl.dll> <work folder> [MiB ...]
// For each size it packs an installer of about that many MiB (stored and imploded slots, a
// saver data file of many data files in sub-folders), runs it with "/q" six times (medians),
// and then copies the same expanded bytes file by file with CopyFileA. It prints both times,
// their ratio, the time of the same installer without its package checksum and so the check's
// cost, and the stub's peak working set, so a growing package shows whether memory stays flat.
// Two more figures show what any install pays under Wine before its own work: the copy of the
// installer file itself (the working copy every start-up makes), and the time and peak working
// set of the smallest process that does what every run does first, initialising OLE and making
// a window (wine_floor.exe, beside this program).
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tool/package_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1024 * 1024;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Text that implodes to about a third, and noise that does not implode at all.
Bytes textBytes(std::size_t size, unsigned seed) {
    static const char* words[] = {"reef ",  "coral ", "tide ",    "lagoon ", "current ",
                                  "shoal ", "kelp ",  "anemone ", "drift ",  "\r\n"};
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const char* word = words[random() % 10];
        for (const char* c = word; *c && out.size() < size; ++c) out.push_back(*c);
    }
    return out;
}

Bytes noiseBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

struct Package {
    Manifest manifest;
    std::vector<std::pair<std::string, const Bytes*>> expanded;  // what the install writes
};

// About `total` bytes of files: a quarter in slots, three quarters as data files.
void makePackage(std::size_t total, const Bytes& library, Package& p, std::vector<Bytes>& store) {
    store.reserve(64 + total / (256 * 1024));
    auto keep = [&](Bytes bytes) -> const Bytes& {
        store.push_back(std::move(bytes));
        return store.back();
    };
    Manifest& m = p.manifest;
    m.installMode = kInstallModeQuiet;
    m.saverName = "Bench Reef";
    m.slots[kSlotImplodeLibrary] = SlotInput{"impborl.dat", kKindLibrary, library, {}};
    const Bytes& engine = keep(noiseBytes(total / 8, 1));
    m.slots[kSlotEngine] = SlotInput{"Bench Reef.scr", kKindSystem, engine, {}};
    const Bytes& notes = keep(textBytes(total / 8, 2));
    m.slots[kSlotExtra7] = SlotInput{"notes.txt", kKindSaverData, notes, {}};
    const Bytes& small9 = keep(textBytes(1000, 3));
    m.slots[kSlotExtra9] = SlotInput{"credits.txt", kKindSaverData, small9, {}};
    const Bytes& small10 = keep(noiseBytes(1000, 4));
    m.slots[kSlotExtra10] = SlotInput{"logo.bin", kKindSaverData, small10, {}};
    p.expanded = {{"Bench Reef.scr", &engine},
                  {"notes.txt", &notes},
                  {"credits.txt", &small9},
                  {"logo.bin", &small10}};

    SaverDataInput data;
    const std::size_t fileSize = 256 * 1024;
    const std::size_t count = (total * 3 / 4) / fileSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name =
            "scenes" + std::to_string(i % 8) + "\\clip" + std::to_string(i) + ".dat";
        const Bytes& bytes = keep(i % 2 ? noiseBytes(fileSize, 100 + unsigned(i))
                                        : textBytes(fileSize, 100 + unsigned(i)));
        data.files.push_back({name, bytes, false});
        p.expanded.push_back({"data" + std::to_string(i) + ".dat", &bytes});
    }
    Bytes saverData;
    std::string error;
    if (!buildSaverDataFile(data, saverData, error)) {
        std::fprintf(stderr, "saver data: %s\n", error.c_str());
        std::exit(1);
    }
    m.slots[kSlotSaverData] = SlotInput{"bench.dat", kKindWorkDir, saverData, {}};
}

constexpr int kRuns = 6;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run {
    double seconds = 0;
    DWORD exitCode = 0;
    SIZE_T peakWorkingSet = 0;
};

Run runProcess(std::string command) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    Run run;
    const auto start = Clock::now();
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %s\n", command.c_str());
        std::exit(1);
    }
    // Wine gives no memory counters once a process has ended, so they are read while it runs;
    // the peak it reports then covers everything up to that moment.
    while (WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
            run.peakWorkingSet = std::max(
                run.peakWorkingSet, std::max(counters.PeakWorkingSetSize, counters.WorkingSetSize));
        }
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

Run runQuietly(const std::string& installer) {
    return runProcess("\"" + installer + "\" /q");
}

double copyFiles(const std::string& folder, const Package& p) {
    const std::string from = folder + "copy-from\\";
    const std::string to = folder + "copy-to\\";
    CreateDirectoryA(from.c_str(), nullptr);
    CreateDirectoryA(to.c_str(), nullptr);
    for (const auto& [name, bytes] : p.expanded) writeBytes(from + name, *bytes);
    const auto start = Clock::now();
    for (const auto& [name, bytes] : p.expanded) {
        CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& [name, bytes] : p.expanded) {
        DeleteFileA((from + name).c_str());
        DeleteFileA((to + name).c_str());
    }
    RemoveDirectoryA(from.c_str());
    RemoveDirectoryA(to.c_str());
    return seconds;
}

double copyOneFile(const std::string& from, const std::string& to) {
    const auto start = Clock::now();
    CopyFileA(from.c_str(), to.c_str(), FALSE);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DeleteFileA(to.c_str());
    return seconds;
}

void printFloor() {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self, length);
    folder.erase(folder.find_last_of('\\') + 1);
    std::string command = "\"";
    command += folder;
    command += "wine_floor.exe\"";
    std::vector<double> times;
    SIZE_T peak = 0;
    for (int r = 0; r < kRuns; ++r) {
        const Run run = runProcess(command);
        if (run.exitCode != 0) {
            std::fprintf(stderr, "%s ended with %lu\n", command.c_str(), run.exitCode);
            std::exit(1);
        }
        times.push_back(run.seconds);
        peak = std::max(peak, run.peakWorkingSet);
    }
    std::printf("Wine's floor (OLE and one window, nothing else): %.3f s, peak %.1f MiB\n",
                median(times), double(peak) / kMiB);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: install_bench <stub.exe> <impborl.dll> <folder> [MiB ...]\n");
        return 2;
    }
    const Bytes stub = readBytes(argv[1]);
    const Bytes library = readBytes(argv[2]);
    std::string folder = argv[3];
    if (folder.back() != '\\') folder += '\\';
    std::vector<std::size_t> sizes;
    for (int i = 4; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {16, 64};

    printFloor();
    std::printf("%5s %10s %9s %8s %6s %11s %9s %7s %11s %9s %5s\n", "MiB", "installer",
                "install s", "copy s", "ratio", "unchecked s", "check ms", "check", "self-copy s",
                "peak MiB", "exit");
    for (std::size_t mib : sizes) {
        Package p;
        std::vector<Bytes> store;
        makePackage(mib * kMiB, library, p, store);
        Bytes installer;
        std::string error;
        if (!buildInstaller(p.manifest, stub, installer, error)) {
            std::fprintf(stderr, "build: %s\n", error.c_str());
            return 1;
        }
        // The same installer as a tool without the checksum makes it: the check's cost is the
        // difference between the two.
        Bytes unchecked = installer;
        unchecked[stub.size() + kPackageChecksumAt] ^= 0xFF;
        const std::string path = folder + "bench-installer.exe";
        const std::string uncheckedPath = folder + "bench-unchecked.exe";
        writeBytes(path, installer);
        writeBytes(uncheckedPath, unchecked);

        // Alternating, several of each, medians: one run of either meets the noise of the other.
        std::vector<double> checkedTimes, uncheckedTimes;
        SIZE_T peak = 0;
        DWORD exitCode = 0;
        for (int r = 0; r < kRuns; ++r) {
            // Each goes first every other round: the second run meets the first one's write-back.
            Run checked, plain;
            if (r % 2 == 0) {
                checked = runQuietly(path);
                plain = runQuietly(uncheckedPath);
            } else {
                plain = runQuietly(uncheckedPath);
                checked = runQuietly(path);
            }
            checkedTimes.push_back(checked.seconds);
            uncheckedTimes.push_back(plain.seconds);
            peak = std::max({peak, checked.peakWorkingSet, plain.peakWorkingSet});
            exitCode |= checked.exitCode | plain.exitCode;
        }
        const double install = median(checkedTimes);
        const double withoutCheck = median(uncheckedTimes);
        const double copy = copyFiles(folder, p);
        const double selfCopy = copyOneFile(path, folder + "bench-working-copy.dat");
        std::printf("%5zu %10zu %9.3f %8.3f %6.2f %11.3f %9.1f %6.1f%% %11.3f %9.1f %5ld\n",
                    mib, installer.size(), install, copy, copy > 0 ? install / copy : 0.0,
                    withoutCheck, (install - withoutCheck) * 1000,
                    100 * (install - withoutCheck) / install, selfCopy, double(peak) / kMiB,
                    long(exitCode));
        DeleteFileA(path.c_str());
        DeleteFileA(uncheckedPath.c_str());
    }
    return 0;
}
