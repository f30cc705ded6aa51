// Libraries the installer loads itself. An installer is started from a download folder, where
// anyone may have left a DLL named like a system one: every library that is not on the known-DLL
// list of current Windows is loaded by its full path in the system folder, never by a bare name
// that the search order could resolve to the installer's own folder or the current folder.
#pragma once

#include <windows.h>

#include "sys/win_handle.h"

// Loads name (e.g. "version.dll") from the system folder; an empty owner when it is not there.
UniqueModule loadSystemLibrary(const char* name);

// Restricts the DLL search of this process to the system folder where Windows offers that
// (SetDefaultDllDirectories: Windows 8 on, Vista and 7 with an update); elsewhere it does
// nothing and the full-path loads above are what keeps planted DLLs out.
void restrictDllSearchToSystemFolder();

// An entry point of a loaded library, typed: nullptr when the library or the entry is missing.
template <typename Function>
Function systemEntry(const UniqueModule& library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library.get(), name)));
}
