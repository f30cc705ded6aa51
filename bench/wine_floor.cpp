// The smallest windowed OLE program: it does what every installer run does before its own work,
// initialising OLE and making a window, and nothing else. The install benchmark runs it to show
// what any such process costs under Wine in time and memory.
#include <windows.h>
#include <ole2.h>

int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    HWND window = CreateWindowExA(0, "STATIC", "floor", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    OleUninitialize();
    return window ? 0 : 1;
}
