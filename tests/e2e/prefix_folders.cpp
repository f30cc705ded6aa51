/*
 * Resolves the prefix's well-known folders, always with one trailing backslash so that callers can
 * append names directly, and lists or deletes folder contents through the FindFirstFile API.
 * namesMatching and workFolderNames return sorted name sets that tests compare before and after a
 * run, and deleteTree empties a folder recursively before removing it.
 */
#include "tests/e2e/prefix_folders.h"

#include <windows.h>

#include <shlobj.h>

namespace e2e {

std::string withBackslash(std::string path) {
    // An empty path also gets a backslash, so a lookup that leaves its buffer empty yields "\".
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

std::string specialFolder(int csidl) {
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, csidl, FALSE);
    return withBackslash(path);
}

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

std::string nativeSystemDir() {
    return windowsDir() + "Sysnative\\";
}

std::set<std::string> namesMatching(const std::string& pattern) {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Only bare names are stored, not full paths; the set sorts them and drops duplicates.
        names.insert(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::set<std::string> workFolderNames() {
    return namesMatching(localAppDataDir() + "Norvale\\NRX*");
}

void deleteTree(const std::string& folder) {
    const std::string base = withBackslash(folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((base + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = base + name;
            // Clearing the attributes first lets read-only files and folders be deleted.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                deleteTree(path);
            } else {
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // Runs after the loop has emptied the folder, because RemoveDirectory removes only an empty
    // folder.
    RemoveDirectoryA(base.c_str());
}

}  // namespace e2e
