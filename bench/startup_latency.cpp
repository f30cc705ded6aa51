// Start-up latency of an installer with its form, under Wine: from the process start to the
// installer form on screen, for a number of runs; prints each run and the median. Each run is
// ended with the form's Cancel button.
//
// Usage: startup_latency <installer> [runs]      (default 5)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fixtures/ui_robot.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_latency <installer> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<double> times;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < runs; ++i) {
        robot::Process installer;
        LARGE_INTEGER start, shown;
        QueryPerformanceCounter(&start);
        if (!installer.start(robot::quoted(argv[1]))) return 3;
        robot::WindowQuery query;
        query.className = "TInstallerForm";
        query.processId = installer.id();
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, installer.id());
        HWND form = nullptr;
        while (!form) {
            form = robot::findWindow(query);
            if (form) break;
            // Ended without a form (robot::Process::waitForExit would end it on a timeout).
            if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0) return 4;
        }
        CloseHandle(process);
        QueryPerformanceCounter(&shown);
        const double ms =
            1000.0 * double(shown.QuadPart - start.QuadPart) / double(frequency.QuadPart);
        times.push_back(ms);
        std::printf("run %d: %.0f ms to the form\n", i + 1, ms);
        Sleep(300);
        robot::clickButton(robot::findChild(form, "Button", "Cancel"), true);
        installer.waitForExit(30000);
    }
    std::sort(times.begin(), times.end());
    std::printf("median of %d: %.0f ms\n", runs, times[times.size() / 2]);
    return 0;
}
