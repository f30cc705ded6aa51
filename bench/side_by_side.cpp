// The side-by-side benchmark's runner: our installer against others doing the same job, run under
// Wine's WOW64 (bench/side-by-side.sh writes its plan and starts it on a Wine desktop).
//   side_by_side <plan file>
// The plan is one item a line, fields separated by tabs:
//   runs       N                                      rounds (each installer once a round)
//   installer  LABEL  PATH  QUIET-ARG  CLASS  CAPTION the first is ours; CAPTION - for any
//   expect     INSTALLED-PATH  SOURCE-PATH            a file every install must write, byte for byte
//   registry   KEY  VALUE  TEXT                       an HKLM string every install must write
//   clean      PATH                                   a file or folder deleted before every run
//   cleankey   KEY                                    an HKLM key deleted before every run
//   floor      PATH                                   a program that only starts (OLE, a window)
//   copy       FROM  TO                               the copy floor: every file below FROM to TO
// Each round runs every installer quietly, in an order that rotates from round to round, from a
// fresh state (the clean items gone), checks what it left and keeps its time, its peak memory
// and, in a second run with its window, the time from its start to its first real window (CLASS
// with CAPTION, visible), which it then cancels. A run whose install does not check out is not
// counted: it is reported and the benchmark fails. At the end it prints medians, ranges and
// ratios, with the floors beside them.
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/ui_robot.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr DWORD kInstallTimeoutMs = 300000;

struct Installer {
    std::string label, path, quietArgument, windowClass, windowCaption;
    std::vector<double> installMs, startupMs, peakMiB;
    int failures = 0;
};

struct Expected {
    std::string installed, source;
};

struct RegistryValue {
    std::string key, name, text;
};

struct Plan {
    int runs = 18;
    std::vector<Installer> installers;
    std::vector<Expected> files;
    std::vector<RegistryValue> values;
    std::vector<std::string> cleanPaths, cleanKeys;
    std::string floorProgram, copyFrom, copyTo;
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

bool readPlan(const char* path, Plan& plan) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto f = splitTabs(line);
        if (f.empty() || f[0].empty() || f[0][0] == '#') continue;
        const auto need = [&](std::size_t n) {
            if (f.size() == n) return true;
            std::fprintf(stderr, "plan: \"%s\" needs %zu fields\n", line.c_str(), n);
            return false;
        };
        if (f[0] == "runs" && need(2)) {
            plan.runs = std::atoi(f[1].c_str());
        } else if (f[0] == "installer" && need(6)) {
            plan.installers.push_back(Installer{f[1], f[2], f[3], f[4], f[5], {}, {}, {}, 0});
        } else if (f[0] == "expect" && need(3)) {
            plan.files.push_back({f[1], f[2]});
        } else if (f[0] == "registry" && need(4)) {
            plan.values.push_back({f[1], f[2], f[3]});
        } else if (f[0] == "clean" && need(2)) {
            plan.cleanPaths.push_back(f[1]);
        } else if (f[0] == "cleankey" && need(2)) {
            plan.cleanKeys.push_back(f[1]);
        } else if (f[0] == "floor" && need(2)) {
            plan.floorProgram = f[1];
        } else if (f[0] == "copy" && need(3)) {
            plan.copyFrom = f[1];
            plan.copyTo = f[2];
        } else {
            std::fprintf(stderr, "plan: cannot read \"%s\"\n", line.c_str());
            return false;
        }
    }
    return plan.runs > 0 && !plan.installers.empty() && !plan.files.empty();
}

// Files and folders below (and with) path, read-only ones included.
void deleteTree(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") deleteTree(path + "\\" + name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

// Deletes a key with everything below it (RegDeleteKeyA takes only keys without subkeys on NT).
void deleteKeyTree(HKEY root, const std::string& key) {
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS) {
        char name[256];
        for (;;) {
            DWORD size = sizeof name;
            if (RegEnumKeyExA(opened, 0, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS) {
                break;
            }
            deleteKeyTree(opened, name);
        }
        RegCloseKey(opened);
    }
    RegDeleteKeyA(root, key.c_str());
}

void freshState(const Plan& plan) {
    for (const auto& path : plan.cleanPaths) deleteTree(path);
    for (const auto& key : plan.cleanKeys) deleteKeyTree(HKEY_LOCAL_MACHINE, key);
}

bool sameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    std::vector<char> bx(1 << 16), by(1 << 16);
    for (;;) {
        x.read(bx.data(), std::streamsize(bx.size()));
        y.read(by.data(), std::streamsize(by.size()));
        if (x.gcount() != y.gcount()) return false;
        if (!std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin())) return false;
        if (x.gcount() == 0) return true;
    }
}

std::string registryText(const std::string& key, const std::string& name) {
    HKEY opened;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return "(no key)";
    }
    char text[1024] = {};
    DWORD size = sizeof text - 1, type = 0;
    const LONG read = RegQueryValueExA(opened, name.c_str(), nullptr, &type,
                                       reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS || type != REG_SZ) return "(no string value)";
    return text;
}

// What is wrong with the install just made, or empty when it checks out.
std::string checkInstall(const Plan& plan) {
    for (const auto& file : plan.files) {
        if (!sameBytes(file.installed, file.source)) return file.installed + " differs or is missing";
    }
    for (const auto& value : plan.values) {
        const std::string text = registryText(value.key, value.name);
        if (text != value.text) return value.key + " " + value.name + " is \"" + text + "\"";
    }
    return {};
}

struct Process {
    PROCESS_INFORMATION info = {};
    Clock::time_point start;
    bool start_(const std::string& commandLine) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::string command = commandLine;
        start = Clock::now();
        return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info) != 0;
    }
    ~Process() {
        if (info.hProcess) {
            if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(info.hProcess, 1);
                WaitForSingleObject(info.hProcess, 10000);
            }
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timed {
    bool ended = false;
    DWORD exitCode = 0;
    double ms = 0;
    SIZE_T peak = 0;
};

// Runs to the end, reading the peak memory while the process lives: Wine gives no counters once
// it has ended. Wine's peak working set is the process's VmHWM, which only grows, so the last
// reading before the end is the peak to within a few milliseconds of work.
Timed runToEnd(const std::string& commandLine) {
    Timed timed;
    Process process;
    if (!process.start_(commandLine)) return timed;
    const auto deadline = process.start + std::chrono::milliseconds(kInstallTimeoutMs);
    while (WaitForSingleObject(process.info.hProcess, 5) == WAIT_TIMEOUT) {
        PROCESS_MEMORY_COUNTERS counters = {};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process.info.hProcess, &counters, sizeof counters)) {
            timed.peak = std::max({timed.peak, counters.PeakWorkingSetSize,
                                   counters.WorkingSetSize});
        }
        if (Clock::now() > deadline) return timed;
    }
    timed.ms = msSince(process.start);
    timed.ended = GetExitCodeProcess(process.info.hProcess, &timed.exitCode) != 0;
    return timed;
}

// From the start to the installer's first real window on screen; then cancels it.
double timeToWindow(const Installer& installer) {
    Process process;
    if (!process.start_("\"" + installer.path + "\"")) return -1;
    robot::WindowQuery query;
    query.className = installer.windowClass.c_str();
    // A dash: any caption.
    query.caption = installer.windowCaption == "-" ? nullptr : installer.windowCaption.c_str();
    query.processId = process.info.dwProcessId;
    HWND window = nullptr;
    const auto deadline = process.start + std::chrono::milliseconds(60000);
    // Polled every millisecond: coarser polling would add its own delay to the figure.
    while (!(window = robot::findWindow(query))) {
        if (WaitForSingleObject(process.info.hProcess, 1) == WAIT_OBJECT_0) return -1;
        if (Clock::now() > deadline) return -1;
    }
    const double ms = msSince(process.start);
    // Cancel as a user would; an installer that asks whether to quit gets its box closed by the
    // process's end below (the destructor ends what is still running).
    HWND cancel = robot::findChild(window, "Button", "Cancel");
    if (cancel) {
        robot::clickButton(cancel, true);
    } else {
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    WaitForSingleObject(process.info.hProcess, 15000);
    return ms;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs that did not count hold -1.
std::vector<double> counted(const std::vector<double>& values) {
    std::vector<double> kept;
    for (double v : values) {
        if (v >= 0) kept.push_back(v);
    }
    return kept;
}

std::string figure(const std::vector<double>& all, const char* format) {
    const std::vector<double> values = counted(all);
    if (values.empty()) return "-";
    char text[96];
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::snprintf(text, sizeof text, format, median(values), *low, *high);
    return text;
}

std::string ratio(double ours, double theirs) {
    if (theirs <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ours / theirs);
    return text;
}

// The median of the rounds' own ratios: the two runs of a round ran seconds apart, so a load
// that comes and goes over minutes cancels out of each ratio.
std::string pairedRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < ours.size() && r < theirs.size(); ++r) {
        if (ours[r] >= 0 && theirs[r] > 0) ratios.push_back(ours[r] / theirs[r]);
    }
    return ratios.empty() ? "-" : ratio(median(ratios), 1.0);
}

long long fileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Every file below from, copied with CopyFileA into the same place below to: what any installer
// has to do at least.
void listFiles(const std::string& folder, const std::string& relative,
               std::vector<std::string>& out) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + relative + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out.push_back(relative + name + "\\");
            listFiles(folder, relative + name + "\\", out);
        } else {
            out.push_back(relative + name);
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

double copyFloorMs(const Plan& plan) {
    std::vector<std::string> entries;
    listFiles(plan.copyFrom + "\\", "", entries);
    deleteTree(plan.copyTo);
    const std::string to = plan.copyTo + "\\";
    const auto start = Clock::now();
    CreateDirectoryA(plan.copyTo.c_str(), nullptr);
    for (const auto& entry : entries) {
        if (entry.back() == '\\') {
            CreateDirectoryA((to + entry).c_str(), nullptr);
        } else if (!CopyFileA((plan.copyFrom + "\\" + entry).c_str(), (to + entry).c_str(),
                              FALSE)) {
            return -1;
        }
    }
    const double ms = msSince(start);
    deleteTree(plan.copyTo);
    return ms;
}

void printRow(const char* what, const std::vector<std::string>& cells) {
    std::printf("%-34s", what);
    for (const auto& cell : cells) std::printf(" %-22s", cell.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: side_by_side <plan file>\n");
        return 2;
    }
    Plan plan;
    if (!readPlan(argv[1], plan)) {
        std::fprintf(stderr, "side_by_side: no usable plan in %s\n", argv[1]);
        return 2;
    }
    auto& installers = plan.installers;
    const std::size_t count = installers.size();
    for (auto& installer : installers) {
        installer.installMs.assign(plan.runs, -1);
        installer.startupMs.assign(plan.runs, -1);
        installer.peakMiB.assign(plan.runs, -1);
    }
    std::vector<double> floorMs, floorPeak, copyMs;
    bool failed = false;

    for (int round = 0; round < plan.runs; ++round) {
        // The order rotates: each installer takes each place (first after the floor runs,
        // right after another's write-back) equally often.
        for (std::size_t k = 0; k < count; ++k) {
            Installer& installer = installers[(round + k) % count];
            freshState(plan);
            const Timed run = runToEnd("\"" + installer.path + "\" " + installer.quietArgument);
            std::string problem;
            if (!run.ended) {
                problem = "did not end in time";
            } else if (run.exitCode != 0) {
                problem = "ended with " + std::to_string(run.exitCode);
            } else {
                problem = checkInstall(plan);
            }
            if (!problem.empty()) {
                std::fprintf(stderr, "round %d, %s: %s; run not counted\n", round + 1,
                             installer.label.c_str(), problem.c_str());
                ++installer.failures;
                failed = true;
            } else {
                installer.installMs[round] = run.ms;
                installer.peakMiB[round] = double(run.peak) / kMiB;
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            Installer& installer = installers[(round + k) % count];
            freshState(plan);
            const double ms = timeToWindow(installer);
            if (ms < 0) {
                std::fprintf(stderr, "round %d, %s: no window\n", round + 1,
                             installer.label.c_str());
                failed = true;
            } else {
                installer.startupMs[round] = ms;
            }
        }
        if (!plan.floorProgram.empty()) {
            const Timed floor = runToEnd("\"" + plan.floorProgram + "\"");
            if (floor.ended && floor.exitCode == 0) {
                floorMs.push_back(floor.ms);
                floorPeak.push_back(double(floor.peak) / kMiB);
            }
        }
        if (!plan.copyFrom.empty()) {
            const double ms = copyFloorMs(plan);
            if (ms >= 0) copyMs.push_back(ms);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, plan.runs);
    }
    freshState(plan);

    std::printf("\nmedian [min-max] of %d runs each; a ratio is the median of the rounds' own "
                "ratios of %s's figure to the other's\n",
                plan.runs, installers[0].label.c_str());
    std::vector<std::string> header;
    for (const auto& installer : installers) header.push_back(installer.label);
    for (std::size_t i = 1; i < count; ++i) header.push_back("ours/" + installers[i].label);
    printRow("", header);

    const auto rowOf = [&](const char* what, auto member, const char* format) {
        std::vector<std::string> cells;
        for (const auto& installer : installers) cells.push_back(figure(installer.*member, format));
        for (std::size_t i = 1; i < count; ++i) {
            cells.push_back(pairedRatio(installers[0].*member, installers[i].*member));
        }
        printRow(what, cells);
    };
    rowOf("quiet install, ms", &Installer::installMs, "%.0f [%.0f-%.0f]");
    rowOf("start to first real window, ms", &Installer::startupMs, "%.0f [%.0f-%.0f]");
    rowOf("peak memory (VmHWM), MiB", &Installer::peakMiB, "%.1f [%.1f-%.1f]");
    {
        std::vector<std::string> cells;
        std::vector<double> sizes;
        for (const auto& installer : installers) {
            sizes.push_back(double(fileSize(installer.path)) / 1e6);
            cells.push_back(std::to_string(fileSize(installer.path)));
        }
        for (std::size_t i = 1; i < count; ++i) cells.push_back(ratio(sizes[0], sizes[i]));
        printRow("installer size, bytes", cells);
    }
    {
        std::vector<std::string> cells;
        for (const auto& installer : installers) {
            cells.push_back(std::to_string(installer.failures));
        }
        printRow("runs not counted", cells);
    }
    std::printf("\nfloors (median [min-max]):\n");
    std::printf("  copy floor: CopyFileA of the same files, ms      %s\n",
                figure(copyMs, "%.0f [%.0f-%.0f]").c_str());
    std::printf("  process-start floor: OLE and one window, ms      %s\n",
                figure(floorMs, "%.0f [%.0f-%.0f]").c_str());
    std::printf("  process-start floor, peak memory (VmHWM), MiB    %s\n",
                figure(floorPeak, "%.1f [%.1f-%.1f]").c_str());
    std::fflush(stdout);
    return failed ? 1 : 0;
}
