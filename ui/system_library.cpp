/*
 * Loads a DLL by its full path in the system folder.
 */
#include "ui/system_library.h"

#include <string>

UniqueModule loadSystemLibrary(const char* fileName) {
    char folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    // 0 means failure; a value above MAX_PATH means the path did not fit.
    if (length == 0 || length > MAX_PATH) return UniqueModule();
    std::string path(folder, length);
    if (path.back() != '\\') path += '\\';
    path += fileName;
    return UniqueModule(LoadLibraryA(path.c_str()));
}
