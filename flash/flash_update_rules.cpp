/*
 * Maps a carried installer's row to the player version it provides, checks that version against
 * the OS code, and compares it with the installed player to pick an outcome. The outcome decides
 * whether the installer runs, and its name and visibility choose the arguments. Nothing here
 * touches the system; each answer comes only from the values passed in.
 */
#include "flash/flash_update_rules.h"

namespace {
constexpr int kNt4OrEarlier = 4;  // the OS code of Windows NT 4.0 and earlier
constexpr int kHighestMajorOnNt4 = 7;
constexpr char kKnownInstaller[] = "install_flash_player_active_x.exe";
constexpr char kKnownInstaller10[] = "install_flash_player_10_active_x.exe";
}  // namespace

bool requiredFlashPlayerVersion(int flashAXInstallerVersion, int& requiredMajor,
                                int& requiredRevision) {
    // Any row other than 0 and 1 leaves both outputs untouched and returns false.
    switch (flashAXInstallerVersion) {
        case 0:
            requiredMajor = 10;
            requiredRevision = 12;
            return true;
        case 1:
            requiredMajor = 9;
            requiredRevision = 124;
            return true;
        default:
            return false;
    }
}

ResultCode flashInstallerRunsOn(int osCode, int requiredMajor) {
    // Example: OS code 4 with major 10 gives -455; OS code 4 with major 7, or any other OS code,
    // gives 0.
    return osCode == kNt4OrEarlier && requiredMajor > kHighestMajorOnNt4
               ? kErrFlashInstallerIncompatible
               : kOk;
}

FlashUpdateOutcome decideFlashPlayerUpdate(const FlashPlayerVersion& installed,
                                           bool carriesFlashInstaller, int requiredMajor,
                                           int requiredRevision) {
    if (installed.found) {
        // Example against 10.0.12: installed 9.x updates the major version, 10.0.5 updates the
        // minor version, and 10.0.0 or 11.x needs nothing.
        if (installed.major < requiredMajor) return FlashUpdateOutcome::MajorVersionUpdate;
        // A revision of 0 means it was not read: never a reason to update.
        if (installed.major == requiredMajor && installed.revision != 0 &&
            installed.revision < requiredRevision) {
            return FlashUpdateOutcome::MinorVersionUpdate;
        }
        return FlashUpdateOutcome::NothingToDo;
    }
    // With no player found, a carried installer means a clean install; without one, the player is
    // reported as required.
    return carriesFlashInstaller ? FlashUpdateOutcome::CleanInstall
                                 : FlashUpdateOutcome::PlayerRequired;
}

bool runsFlashInstaller(FlashUpdateOutcome outcome) {
    return outcome == FlashUpdateOutcome::MajorVersionUpdate ||
           outcome == FlashUpdateOutcome::MinorVersionUpdate ||
           outcome == FlashUpdateOutcome::CleanInstall;
}

std::string flashInstallerArguments(const std::string& installerName, bool silent) {
    if (!silent) return {};
    if (installerName == kKnownInstaller || installerName == kKnownInstaller10) return "/s";
    return "/Q";
}

ResultCode shellExecuteResult(std::intptr_t answer) {
    // Example: 42 gives 0, 0 gives -7, and 2 is passed on as 2.
    if (answer > 32) return kOk;
    if (answer == 0) return kErrNoMemory;
    return static_cast<ResultCode>(answer);
}
