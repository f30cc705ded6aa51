// Keeps a folder that a faulty run would delete whole (the system folder, for a saver named
// "System32") from going, while still letting the attempt show in a prefix snapshot.
//
// A tree deletion walks the folder in the order the system lists it, descends into each
// sub-folder it meets, and gives up at the first file it cannot delete. The guard holds the
// first file on that walk open without sharing the right to delete it, in the folder and in each
// sub-folder met before it, so the deletion stops there and the prefix stays usable for every
// later test. Each held file also gets the hidden and system attributes: a deletion that fails
// resets a file's attributes and tries again, so after an attempt the file's attributes differ
// and the snapshot's diff names it. Empty sub-folders met before the first file can still go;
// they show in the diff as removed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

class FolderDeletionGuard {
  public:
    // folder: as this 32-bit process sees it, with its trailing backslash.
    explicit FolderDeletionGuard(const std::string& folder);
    ~FolderDeletionGuard();  // the attributes as they were, the files closed
    FolderDeletionGuard(const FolderDeletionGuard&) = delete;
    FolderDeletionGuard& operator=(const FolderDeletionGuard&) = delete;

    // At least one file is held: without one the guard would protect nothing.
    bool holding() const { return !held_.empty(); }

  private:
    struct HeldFile {
        std::string path;
        DWORD attributes;
        HANDLE handle;
    };
    // Holds the first file of the folder's listing and guards the sub-folders before it;
    // false when the folder holds no file at all.
    bool guard(const std::string& folder, int depth);

    std::vector<HeldFile> held_;
};

}  // namespace e2e
