// Which differences between two prefix snapshots an installer run may leave: the places it owns
// whatever its package says. Plain rules over the snapshot's names; every other difference is
// a fault of the run.
#pragma once

#include <string>

#include "tests/e2e/prefix_snapshot.h"

namespace e2e {

// The prefix's folders in the snapshot's names (native view, each with its trailing backslash).
struct OwnedPlaces {
    std::string localAppDataDir;  // C:\users\<user>\AppData\Local\ (the work folders' home)
    std::string vendorDataDir;    // C:\ProgramData\Norvale\ (the saver data folders' home)
    std::string systemDir32;      // C:\windows\syswow64\, the system folder of a 32-bit process
    std::string nativeSystemDir;  // C:\windows\system32\, the native one
    std::string startupDir;       // the user's Startup folder
};

// This prefix's places, as the snapshot names them.
OwnedPlaces ownedPlacesOfThisPrefix();

// What one run installs. Both names empty for a run that must end without installing: it then
// owns only the two vendor folders it may create on the way.
struct RunClaim {
    std::string saverName;   // its data folder and its uninstall entry
    std::string engineName;  // the engine in both system folders
};

// True when the run may leave this difference:
// - the vendor folder under local application data (parent of the work folders, which must be
//   gone) and the one under the common application data folder, each added as a folder alone;
// - anything inside the claimed saver's data folder, and the folder itself;
// - the claimed engine file in the 32-bit and in the native system folder;
// - the uninstall entry of the claimed saver, as a 32-bit process writes it: under HKLM in the
//   32-bit view (Wow6432Node), or under HKCU, which both views share;
// - the removal of a shortcut (".lnk") directly in the user's Startup folder.
// Names compare as Windows compares them, ignoring the case of ASCII letters.
bool ownedByRun(const PrefixChange& change, const OwnedPlaces& places, const RunClaim& claim);

}  // namespace e2e
