/*
 * Finds, in a folder's listing, the first entry that a deletion would stop at, and holds it. It
 * goes into each ordinary sub-folder listed before that file, to at most kMaxDepth levels. It
 * opens the file without delete sharing and adds the hidden and system attributes. Each held file
 * is recorded in held_, so the destructor can put back the attributes and close the handle. The
 * constructor runs one walk from the top folder.
 */
#include "tests/e2e/folder_deletion_guard.h"

namespace e2e {
namespace {

// Sub-folders more than 16 levels below the top are not walked: at depth 17 guard returns false
// before listing anything.
constexpr int kMaxDepth = 16;
constexpr DWORD kTripwireAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

}  // namespace

FolderDeletionGuard::FolderDeletionGuard(const std::string& folder) {
    guard(folder, 0);
}

FolderDeletionGuard::~FolderDeletionGuard() {
    for (const HeldFile& file : held_) {
        SetFileAttributesA(file.path.c_str(), file.attributes);
        CloseHandle(file.handle);
    }
}

bool FolderDeletionGuard::guard(const std::string& folder, int depth) {
    if (depth > kMaxDepth) return false;
    // The listing a deletion makes: the same pattern, in the order the system gives.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool held = false;
    do {
        const std::string name = found.cFileName;
        // In a do-while loop, continue jumps to the loop condition, so FindNextFileA still moves
        // past "." and "..".
        if (name == "." || name == "..") continue;
        const std::string path = folder + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Reparse-point folders are skipped, so the walk stays within the folder's own
            // entries.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                // The sub-folder's result is ignored. A sub-folder with no file does not end the
                // walk, and this folder's listing goes on to its own first file.
                guard(path + "\\", depth + 1);
            }
            continue;
        }
        // The share mode has no FILE_SHARE_DELETE, so while this handle is open any attempt to
        // delete the file fails.
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) continue;  // in use already: it stops a deletion too
        // The attributes recorded are the ones from the listing, before the tripwire bits are
        // added, so the destructor restores them as they were.
        held_.push_back({path, found.dwFileAttributes, handle});
        SetFileAttributesA(path.c_str(), found.dwFileAttributes | kTripwireAttributes);
        held = true;
    } while (!held && FindNextFileA(search, &found));
    FindClose(search);
    return held;
}

}  // namespace e2e
