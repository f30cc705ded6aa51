// The Flash Player steps of the start-up: probe the installed player, refuse a carried installer
// that cannot run here, extract it, decide, and run it silently (and, when no control answers
// afterwards, once more visibly for the user to finish).
#pragma once

#include <functional>
#include <string>

#include "flash/flash_update_rules.h"
#include "flash/flash_version.h"
#include "package/run_state.h"
#include "sys/result_codes.h"

// -455 when this system (GetOperatingSystem, asked each time) is Windows NT 4.0 or earlier and
// the installer needs a major version above 7; else 0.
ResultCode verifyFlashAXInstallerCanRunOnThisMachine(int requiredMajor);

// Starts workDir + installerName and returns at once: "/s" or "/Q" and SW_HIDE when silent, no
// arguments and SW_SHOWNORMAL otherwise. 0; -401 when there is no such file; -7 when the
// system lacked memory or resources; 1 to 32, the system's reason.
ResultCode runFlashPlayerInstaller(const std::string& workDir, const std::string& installerName,
                                   bool silent);

// Runs the installer silently and probes the control for up to 20 pauses; when that fails,
// starts the installer once more, visibly, and still reports the failure (-402, or the silent
// run's own code).
ResultCode handleFlashActiveXControlUpdate(const std::string& workDir,
                                           const std::string& installerName);

// What the start-up keeps of the Flash steps (the installer form's Flash values).
struct FlashStartupValues {
    FlashPlayerVersion installed;
    int requiredMajor = 0;  // 0 when the package carries no installer
    int requiredRevision = 0;
    FlashUpdateOutcome outcome = FlashUpdateOutcome::NothingToDo;
};

struct FlashStartupHooks {
    // Moves the installer form out of sight (left -3000, top -3000) when the update failed.
    std::function<void()> moveFormOutOfSight;
    // Writes slot 2 into WorkDir; the package's extraction unless a test puts its own.
    std::function<ResultCode(RunState&)> extractInstaller;
};

// The Flash steps of the start-up in their order, each while the result is still 0: probe (20
// attempts), required version, -455 check, slot 2 extraction, decision (-402 when a player is
// needed and none is carried), and the update, whose -402 becomes -416 with the form moved out
// of sight. A carried installer whose row is neither 0 nor 1 is refused first with -417.
ResultCode runFlashStartupSteps(RunState& run, FlashStartupValues& values,
                                const FlashStartupHooks& hooks);
