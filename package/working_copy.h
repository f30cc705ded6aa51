// The start-up's package steps: copy the running installer to its working copy, read the
// header from that copy (extracting the implode library), and derive the saver's paths.
#pragma once

#include "sys/result_codes.h"
#include "package/run_state.h"

// Sets installerPath (when empty: the running executable) and workingCopy from the folders.
void setInstallerPaths(RunState& run);
// Copies the installer to its working copy and checks the package on the way
// (run.packageCheck).
ResultCode makeWorkingCopy(RunState& run);
// Reads the header; a package that carries the checksum must have passed its check while the
// working copy was made (kErrPackageDamaged otherwise) before slot 1 is extracted.
ResultCode readInstallerHeader(RunState& run);
// saverDataFilePath is made only from a slot 8 name that passes isSafeEntryName; it stays
// empty otherwise, so that no path outside WorkDir is ever built from it.
void setSaverPaths(RunState& run);
// The saver name becomes a folder of its own, which a reinstall empties and a failed install
// removes: a name that is empty or climbs out of the vendor folder is refused (reported).
ResultCode checkSaverName(const RunState& run);
// Slot 8's name becomes saverDataFilePath, which every install attempt deletes (read-only or
// not): a name that is not a bare file name is refused (reported) before anything uses it, as
// extraction refuses any entry's. An empty slot 8 is left to the install's extraction (-531).
ResultCode checkSaverDataFileName(const RunState& run);
