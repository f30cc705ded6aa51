#include "tests/e2e/prefix_folders.h"

#include <windows.h>

#include <shlobj.h>

namespace e2e {

namespace {

std::string withBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

std::string specialFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE);
    return withBackslash(path);
}

}  // namespace

std::string localAppDataDir() {
    return specialFolder(CSIDL_LOCAL_APPDATA);
}

std::string vendorDataDir() {
    return specialFolder(CSIDL_COMMON_APPDATA) + "Norvale\\";
}

std::string systemDir() {
    char path[MAX_PATH] = {};
    GetSystemDirectoryA(path, MAX_PATH);
    return withBackslash(path);
}

std::string windowsDir() {
    char path[MAX_PATH] = {};
    GetWindowsDirectoryA(path, MAX_PATH);
    return withBackslash(path);
}

std::set<std::string> workFolderNames() {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((localAppDataDir() + "Norvale\\NRX*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.insert(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

}  // namespace e2e
