// The values the start-up sequence sets once and every later step reads: the folders, the OS
// code, the package header and the run-wide strings. Plain data: what a step reports goes
// through the InstallProgress its caller passes, and the choices the start-up makes for the
// form and the install are the application's (app/run_choices.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "package/package_format.h"
#include "package/package_integrity.h"
#include "sys/folders.h"

struct SaverDataReader;  // package/saver_files.h

// Deletes the reader where its type is complete (package/saver_files.cpp), so that RunState can
// hold it while only declaring it. A unique_ptr, not a shared_ptr: the run is its one owner, and
// libstdc++'s shared_ptr support object brings the whole exception runtime into the stub.
struct SaverDataReaderDeleter {
    void operator()(SaverDataReader* reader) const noexcept;
};

struct RunState {
    InstallerFolders folders;
    int osCode = -1;  // GetOperatingSystem; 7: a 32-bit process on 64-bit Windows
    InstallerHeader header;

    std::string installerPath;      // the running executable, as the process was started
    std::string workingCopy;        // WorkDir + "temp.dat"
    std::string saverName;          // setSaverPaths
    std::string saverDataDir;       // VendorDataDir + saverName + "\"
    std::string saverDataFilePath;  // WorkDir + slot 8's name; empty for an unsafe name
    // The package check made while the working copy was copied.
    PackageCheckOutcome packageCheck = PackageCheckOutcome::NotChecked;

    // The saver data file's reader. Made by writeSaverFiles on first use; its file is open
    // only while writeSaverFiles runs.
    std::unique_ptr<SaverDataReader, SaverDataReaderDeleter> saverDataReader;

    // Read from the saver data file by the install sequence and written out as "saver.dat".
    SaverDataRecord saverDataRecord;
};
