// What to do about the installed Flash Player, as plain functions over plain values: the player
// version a carried installer provides, whether that installer can run here, whether it must
// run, with which arguments, and what ShellExecuteA's answer means.
#pragma once

#include <cstdint>
#include <string>

#include "flash/flash_version.h"
#include "sys/result_codes.h"

// The player a carried installer provides, by the header's flashAXInstallerVersion: row 0 is
// 10.0.12, row 1 is 9.0.124. false for any other row.
bool requiredFlashPlayerVersion(int flashAXInstallerVersion, int& requiredMajor,
                                int& requiredRevision);

// -455 when the OS code is 4 (Windows NT 4.0 or earlier) and the installer needs a major version
// above 7; else 0.
ResultCode flashInstallerRunsOn(int osCode, int requiredMajor);

enum class FlashUpdateOutcome {
    NothingToDo,
    MajorVersionUpdate,
    MinorVersionUpdate,
    CleanInstall,
    PlayerRequired,  // result -402
};

FlashUpdateOutcome decideFlashPlayerUpdate(const FlashPlayerVersion& installed,
                                           bool carriesFlashInstaller, int requiredMajor,
                                           int requiredRevision);
bool runsFlashInstaller(FlashUpdateOutcome outcome);

// "/s" for the two installer names the system knows (exact letter case), "/Q" for any other
// name, and nothing at all for a visible run.
std::string flashInstallerArguments(const std::string& installerName, bool silent);

// ShellExecuteA's answer: above 32 is success (0); 0 means out of memory or resources (-7);
// 1 to 32 is the system's reason and is passed on.
ResultCode shellExecuteResult(std::intptr_t answer);
