// The one operation that installs the screen saver, run by the Install button, the quiet
// install and the install without the form, and the small steps of its own.
#pragma once

#include <string>

#include "app/install_host.h"
#include "app/run_choices.h"
#include "package/run_state.h"
#include "sys/result_codes.h"

inline constexpr char kSaverDataRecordFileName[] = "saver.dat";
inline constexpr char kWritingSaverDataStatus[] = "Writing saver data file...";
inline constexpr char kInstallAbortedStatus[] = "Installation Aborted. Cleaning up files...";
inline constexpr char kMakeActiveSaverNotice[] = "makeActiveSaver-";

// Closes an open Display Properties panel, prepares the saver's folders (asking before it
// overwrites an earlier copy, unless quiet), extracts slots 5 or 6 to 10, writes the data
// files and "saver.dat", tells the launcher to make the saver active, copies the licence and
// the post-install file, opens the latter and registers the uninstall entry. Each step runs
// only while the result is 0 and no cancel is requested. A failure or a cancel (except a
// declined overwrite, -454, which touched nothing) ends with the abort clean-up. choices say
// whether it asks (quiet mode does not) and which start-up files it copies; status, progress
// and the outcome go to the host; the result is returned.
ResultCode installSaver(RunState& run, const RunChoices& choices, InstallHost& host);

// The first 1240 bytes of the saver data file into run.saverDataRecord. A file I/O error is
// shown with the file's path and returned.
ResultCode readSaverDataRecord(RunState& run);
// run.saverDataRecord, unchanged, as SaverDataDir + "saver.dat", its status shown first.
ResultCode writeSaverDataRecord(RunState& run, InstallProgress& progress);
// The licence (when the form shows one) and the post-install file (when the start-up extracted
// one) from WorkDir into SaverDataDir. -16 for a source that is missing, the system's number
// for a copy that fails; a failed licence copy is still returned when the second copy succeeds.
ResultCode copyLicenseAndPostInstallFiles(RunState& run, const RunChoices& choices);
// Opens the installed post-install file with its default action (also in quiet mode); the
// outcome is not examined.
void openPostInstallFile(RunState& run);

// The activation notice: "makeActiveSaver-" + the engine's name + one NUL inside the text.
std::string makeActiveSaverNotice(const std::string& engineName);
