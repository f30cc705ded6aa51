// A substitute Flash Player installer, for the tests only. It appends its arguments and its
// show command to NRV_FAKE_INSTALLER_LOG ("args=<text> show=<n>", n from STARTUPINFO, -1 when
// none was given). Started with "/s" or "/Q" it registers the substitute control found at
// NRV_FAKE_FLASH_DLL (unless NRV_FAKE_INSTALLER_REGISTERS is "0") and exits; started without
// arguments it shows a window titled "Substitute Flash Player Installer" until it is closed
// (or 30 s have passed).
#include <windows.h>

#include <string>

#include "fake_flash_registration.h"

namespace {

constexpr char kWindowTitle[] = "Substitute Flash Player Installer";

std::string environment(const char* name) {
    char buffer[4096];
    const DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// The command line without the program's own name.
std::string arguments() {
    const char* p = ::GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != ' ' && *p != '\t') ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

void log(const std::string& line) {
    const std::string path = environment("NRV_FAKE_INSTALLER_LOG");
    if (path.empty()) return;
    HANDLE file = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER || message == WM_CLOSE) {
        ::DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    const int shown = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    const std::string args = arguments();
    log("args=" + args + " show=" + std::to_string(shown));

    if (args == "/s" || args == "/Q") {
        if (environment("NRV_FAKE_INSTALLER_REGISTERS") != "0") {
            registerFakeFlashControl(environment("NRV_FAKE_FLASH_DLL"));
        }
        return 0;
    }
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "NrvFakeFlashInstaller";
    ::RegisterClassA(&windowClass);
    HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, kWindowTitle, WS_OVERLAPPEDWINDOW,
                                    100, 100, 320, 160, nullptr, nullptr, instance, nullptr);
    ::ShowWindow(window, showCommand);
    ::SetTimer(window, 1, 30000, nullptr);
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    return 0;
}
