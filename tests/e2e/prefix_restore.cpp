/*
 * Undoes the additions a snapshot diff reports and recreates the folders it reports as removed.
 * undoRun puts added entries deepest path first and removed folders shallowest first. With file
 * redirection off, it then deletes the added files, folders, keys and values through the Win32
 * file and registry calls. Finally it creates the removed folders again, parents before children.
 */
#include "tests/e2e/prefix_restore.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace e2e {
namespace {

std::wstring wideOf(const std::string& utf8) {
    // An empty string gives an empty wide string; otherwise MultiByteToWideChar is called once to
    // size the buffer and once to fill it.
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(),
                        size);
    return result;
}

// "HKLM\Software\X" -> the root and "Software\X".
HKEY rootOf(const std::string& path, std::wstring& subkey) {
    const std::size_t slash = path.find('\\');
    subkey = slash == std::string::npos ? L"" : wideOf(path.substr(slash + 1));
    // Any path that does not start with HKLM is taken as HKCU, and a path with no backslash names
    // the root itself.
    return path.rfind("HKLM", 0) == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

void deleteValue(const std::string& key, const std::string& name) {
    std::wstring subkey;
    HKEY root = rootOf(key, subkey);
    HKEY opened = nullptr;
    // KEY_WOW64_64KEY opens the 64-bit view, in which the paths name Wow6432Node keys explicitly,
    // just as the snapshot records them.
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &opened) !=
        ERROR_SUCCESS) {
        return;
    }
    RegDeleteValueW(opened, wideOf(name).c_str());
    RegCloseKey(opened);
}

void deleteKey(const std::string& key) {
    std::wstring subkey;
    HKEY root = rootOf(key, subkey);
    // RegDeleteKeyEx removes only a key without sub-keys; the deepest-first order lets children go
    // before their parent.
    RegDeleteKeyExW(root, subkey.c_str(), KEY_WOW64_64KEY, 0);
}

}  // namespace

void undoRun(const std::vector<PrefixChange>& changes) {
    // Longest path first: a folder's or key's contents before the folder or key itself.
    std::vector<const PrefixChange*> added;
    std::vector<const PrefixChange*> removedFolders;
    for (const PrefixChange& change : changes) {
        if (change.kind == ChangeKind::Added) added.push_back(&change);
        if (change.kind == ChangeKind::Removed && change.area == ChangeArea::File &&
            change.folder) {
            removedFolders.push_back(&change);
        }
    }
    std::sort(added.begin(), added.end(), [](const PrefixChange* a, const PrefixChange* b) {
        return a->path.size() > b->path.size();
    });
    std::sort(removedFolders.begin(), removedFolders.end(),
              [](const PrefixChange* a, const PrefixChange* b) {
                  // Shortest path first, so that a removed parent folder exists again before its
                  // removed children are created.
                  return a->path.size() < b->path.size();
              });

    // The snapshot names files as a 64-bit process sees them.
    void* redirection = nullptr;
    const bool redirectionOff = Wow64DisableWow64FsRedirection(&redirection) != FALSE;
    for (const PrefixChange* change : added) {
        const std::wstring path = wideOf(change->path);
        switch (change->area) {
            case ChangeArea::File:
                // Cleared first, so that a read-only file or folder can be removed.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (change->folder) {
                    RemoveDirectoryW(path.c_str());
                } else {
                    DeleteFileW(path.c_str());
                }
                break;
            case ChangeArea::Value:
                deleteValue(change->path, change->valueName);
                break;
            case ChangeArea::Key:
                deleteKey(change->path);
                break;
        }
    }
    for (const PrefixChange* change : removedFolders) {
        CreateDirectoryW(wideOf(change->path).c_str(), nullptr);
    }
    if (redirectionOff) Wow64RevertWow64FsRedirection(redirection);
}

}  // namespace e2e
