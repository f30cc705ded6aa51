// The entry point of the i686 installer, in place of the C runtime's (mingw's crt2.o).
//
// The installer runs on processors from the Pentium on. mingw's start-up object, and the
// runtime parts it brings along (its pseudo-relocation pass and the PE section helpers behind
// it), are built for the Pentium Pro and use its conditional moves, which a Pentium cannot
// execute: the program would fault before its first window. This entry, built for the Pentium
// like the rest of the program, does what the installer needs of the runtime's:
//  - msvcrt learns that this is a windowed program, so its own messages (abort's) come as a
//    box and not on a console the program does not have;
//  - the static constructors run (__main), and what is registered with atexit, the static
//    destructors among it, runs at exit from msvcrt's _onexit table;
//  - WinMain gets the instance, the command line after the program's name and the show
//    command the launcher asked for, as the runtime would hand them over;
//  - the program ends through msvcrt's exit, which runs that table first.
// The rest of the runtime's start-up is left out on purpose: argc, argv and the environment (the
// installer reads GetCommandLineA), thread-local storage callbacks (one thread, no
// thread_local), the FPU reset (no floating point), the exception filter that turns faults
// into C signals (no signal handlers), and the pseudo relocations that only data imported from
// a DLL without __declspec(dllimport) needs. A link that needed those would bring libmingw32's
// relocator back, with its conditional moves, which the instruction-set check over the shipped
// file (tests/static) refuses.
#include <windows.h>

#include <cstdlib>

#include "sys/win_main_arguments.h"

extern "C" {
// libgcc's: runs the static constructors once and registers their destructors with atexit.
void __main();
// msvcrt's, which every version of it exports; mingw's headers do not declare it.
__declspec(dllimport) void __cdecl __set_app_type(int type);
}

namespace {
constexpr int kWindowedApp = 2;  // msvcrt's _GUI_APP
}  // namespace

// Functions registered here run at exit in the reverse order of their registration.
extern "C" int __cdecl atexit(void(__cdecl* function)()) {
    return _onexit(reinterpret_cast<_onexit_t>(function)) != nullptr ? 0 : -1;
}

extern "C" void __cdecl nrvGuiProgramStart() {
    __set_app_type(kWindowedApp);
    __main();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int show =
        (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
    char* arguments = const_cast<char*>(commandLineAfterProgramName(GetCommandLineA()));
    std::exit(WinMain(GetModuleHandleA(nullptr), nullptr, arguments, show));
}
