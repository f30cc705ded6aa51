// What an install of a saver puts into the system, as one list over plain values. The abort
// clean-up and the engine's uninstall both remove exactly this list, so the two cannot drift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/folders.h"

struct SaverFootprint {
    std::string saverName;     // the uninstall entry's key name
    std::string saverDataDir;  // VendorDataDir + saver name + "\"; empty: none
    std::string engineName;    // the engine's bare file name in the system folders; empty: none
    std::string systemDir;
    std::string sysNativeDir;
    bool wow64 = false;  // OS code 7: the engine was also copied into the native system folder
};

enum class RemovalKind : std::uint8_t { Folder, File, UninstallEntry };

struct RemovalStep {
    RemovalKind kind = RemovalKind::File;
    std::string target;  // a folder with its "\", a file, or the saver name of the entry
};

// SaverDataDir by the installer's rule.
std::string saverDataDirOf(const std::string& vendorDataDir, const std::string& saverName);

// The footprint from the folder values. A saver name that is empty or not a bare name gives
// no data folder (it would name the vendor folder of every saver, or reach out of it), an
// engine name that is not a bare file name gives no engine file.
SaverFootprint saverFootprint(const InstallerFolders& folders, int osCode,
                              const std::string& saverName, const std::string& engineName);

// In the order they are removed: the data folder, the engine in the system folder, under
// WOW64 the engine in the native system folder, then the uninstall entry (last, so that a
// removal cut short leaves the entry that can start it again).
std::vector<RemovalStep> saverRemovalSteps(const SaverFootprint& footprint);

// How the entry's step finds its key. The abort clean-up keeps the registration's own rule
// (HKLM, and HKCU only when the removal under HKLM failed); the uninstall removes the key from
// every root that holds it, so that an entry an unprivileged install wrote under HKCU goes too.
enum class EntryRule : std::uint8_t { MachineThenUserOnFailure, EveryRootHoldingIt };

struct RemovalOutcome {
    RemovalStep step;
    bool wasThere = false;  // present before the step ran
    bool remains = false;   // still present after it
};

#ifdef _WIN32
// Whether the step's folder, file or entry (under HKLM or HKCU) is there.
bool removalStepPresent(const RemovalStep& step);

// Runs every step whatever the one before did: folders with everything in them
// (deleteFolderTree), files with their attributes cleared, the entry from whichever root holds
// it by rule. What is in use stays and shows as remaining.
std::vector<RemovalOutcome> removeSaverSteps(const std::vector<RemovalStep>& steps, EntryRule rule);
#endif
