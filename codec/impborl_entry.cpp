// The library's entry point, in place of the C runtime's (mingw's dllcrt2.o).
//
// impborl.dll runs in the installer on processors from the Pentium on. The runtime's DLL
// start-up brings its pseudo-relocation pass and PE section helpers, built for the Pentium Pro
// with its conditional moves, which a Pentium cannot execute. The library needs none of what
// that start-up does: it has no static constructors or destructors, registers nothing with
// atexit, keeps no thread-local data, and imports functions only, so there is nothing to
// relocate. Its memory comes from msvcrt's malloc, which msvcrt.dll readies when it is loaded.
// A change that needs any of it fails to link (atexit, the constructor lists) or brings
// libmingw32's relocator back, with its conditional moves, which the instruction-set check over
// the built library (tests/static) refuses.
#include <windows.h>

extern "C" BOOL WINAPI impborlEntry(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
