// windows.h first: the other system headers build on it.
#include <windows.h>

#include <commctrl.h>

#include "sys/system_library.h"
#include "ui/controls.h"

namespace {

// comctl32 is loaded by full path at run time rather than imported: the stub then imports no
// DLL beyond those every Windows has loaded anyway, and InitCommonControlsEx, which the first
// Windows 95 lacks, is looked up rather than required.
bool registerProgressClass() {
    static UniqueModule commonControls = loadSystemLibrary("comctl32.dll");
    static bool registered = false;
    if (registered) return true;
    if (!commonControls) return false;
    using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    using Init = void(WINAPI*)();
    if (auto initEx = reinterpret_cast<InitEx>(reinterpret_cast<void*>(
            GetProcAddress(commonControls.get(), "InitCommonControlsEx")))) {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS};
        registered = initEx(&classes) != FALSE;
    }
    if (!registered) {
        if (auto init = reinterpret_cast<Init>(reinterpret_cast<void*>(
                GetProcAddress(commonControls.get(), "InitCommonControls")))) {
            init();
            registered = true;
        }
    }
    return registered;
}

}  // namespace

bool ProgressBar::create(HWND parent, const ProgressBarArgs& args) {
    if (!registerProgressClass()) return false;
    if (!createSystemControl(
            childWindowArgs(PROGRESS_CLASSA, 0, args.bounds, parent, args.visible))) {
        return false;
    }
    minimum_ = args.minimum;
    setMaximum(args.maximum);
    SendMessageA(hwnd(), PBM_SETSTEP, static_cast<WPARAM>(args.step), 0);
    return true;
}

void ProgressBar::setMaximum(int maximum) {
    maximum_ = maximum;
    // PBM_SETRANGE (16-bit) is the message every version of the control knows.
    SendMessageA(hwnd(), PBM_SETRANGE, 0, MAKELPARAM(minimum_, maximum_));
}

void ProgressBar::setPosition(int position) {
    SendMessageA(hwnd(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int ProgressBar::position() const {
    // PBM_GETPOS came with comctl32 4.70; PBM_DELTAPOS by 0 returns the position everywhere.
    return static_cast<int>(SendMessageA(hwnd(), PBM_DELTAPOS, 0, 0));
}

void ProgressBar::stepIt() {
    SendMessageA(hwnd(), PBM_STEPIT, 0, 0);
}
