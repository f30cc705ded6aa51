/*
 * Builds a full path in the system folder for a library and loads it from there. Where kernel32
 * exports SetDefaultDllDirectories, the second function asks it to limit the process's DLL search
 * to the system folder; the two work independently.
 */
#include "sys/system_library.h"

#include <string>

UniqueModule loadSystemLibrary(const char* name) {
    char folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // A length of 0 means the call failed, and MAX_PATH or more means the folder did not fit the
    // buffer, so no truncated path is ever loaded.
    if (length == 0 || length >= MAX_PATH) return UniqueModule();
    std::string path(folder, length);
    if (path.back() != '\\') path += '\\';
    path += name;
    return UniqueModule(LoadLibraryA(path.c_str()));
}

void restrictDllSearchToSystemFolder() {
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    // LOAD_LIBRARY_SEARCH_SYSTEM32; the SDK headers of older systems do not define it.
    constexpr DWORD kSearchSystem32 = 0x00000800;
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (!kernel) return;
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    // The entry is looked up at run time, so the program still starts where kernel32 lacks it.
    if (setDefaultDllDirectories) setDefaultDllDirectories(kSearchSystem32);
}
