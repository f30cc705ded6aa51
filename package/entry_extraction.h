// Extraction of packaged files: every slot reaches the disk through extractEntry. Four
// operations extract one start-up slot each; extractInstallEntries extracts the install-time
// slots in a row, looking at the cancel request between two slots.
#pragma once

#include <string>

#include "package/install_progress.h"
#include "package/run_state.h"
#include "sys/file_stream.h"
#include "sys/result_codes.h"

inline constexpr char kWritingFilesStatus[] = "Writing screen saver files...";
inline constexpr int kDeleteAttemptsBeforeExtraction = 1000;

// Writes slot's file to its destination from stream (an open, readable working copy), showing
// its status and progress step through progress (nullptr: the start-up's silent extraction).
// Failures of ".dll" destinations, empty slots, unsafe names, kinds without a destination and
// file I/O are reported here through showInstallError; other codes are left to the caller.
// -32 (an old file that stays in use) counts as success; -38 (an engine in use, in the system
// folder or, under WOW64, in the native system folder it is copied to) comes back unreported.
ResultCode extractEntry(RunState& run, FileStream& stream, int slot, InstallProgress* progress);

ResultCode extractFlashInstallerEntry(RunState& run);  // slot 2
ResultCode extractPreviewEntry(RunState& run);         // slot 3, renamed for the picture modes
ResultCode extractLicenseEntry(RunState& run);         // slot 4
ResultCode extractPostInstallEntry(RunState& run);     // slot 5

// Slots 5 (with postInstallFile, the start-up's choice) or 6 up to 10 from the file at path,
// each with its progress; a cancel request stops the row between two slots.
ResultCode extractInstallEntries(RunState& run, const std::string& path, bool postInstallFile,
                                 InstallProgress& progress);
