#include "flash/flash_update.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>

#include "flash/flash_player_detection.h"
#include "package/entry_extraction.h"
#include "package/slot_extraction.h"
#include "sys/file_operations.h"
#include "sys/os_identification.h"
#include "ui/application.h"

ResultCode verifyFlashAXInstallerCanRunOnThisMachine(int requiredMajor) {
    int osCode = kOsUnknown;
    GetOperatingSystem(osCode);  // a failed WOW64 test leaves -1: not NT 4.0, so no refusal
    return flashInstallerRunsOn(osCode, requiredMajor);
}

ResultCode runFlashPlayerInstaller(const std::string& workDir, const std::string& installerName,
                                   bool silent) {
    const std::string arguments = flashInstallerArguments(installerName, silent);
    const std::string path = workDir + installerName;
    if (!fileExists(path)) return kErrNoFlashControl;
    HINSTANCE started = ::ShellExecuteA(Application::instance().handle(), nullptr, path.c_str(),
                                        arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                                        silent ? SW_HIDE : SW_SHOWNORMAL);
    // A hidden installer may still take the foreground from us.
    if (silent) Application::instance().bringToFront();
    return shellExecuteResult(reinterpret_cast<std::intptr_t>(started));
}

ResultCode handleFlashActiveXControlUpdate(const std::string& workDir,
                                           const std::string& installerName) {
    ResultCode result = runFlashPlayerInstaller(workDir, installerName, true);
    // The silent installer is not waited for: the probe's pauses are the wait.
    bool found = false;
    if (result == kOk) result = probeFlashPlayerControl(found, kAfterInstallerProbeAttempts);
    // Left running for the user to finish by hand; the start-up ends with the failure.
    if (result != kOk) runFlashPlayerInstaller(workDir, installerName, false);
    return result;
}

ResultCode runFlashStartupSteps(RunState& run, FlashStartupValues& values,
                                const FlashStartupHooks& hooks) {
    values = {};
    const InstallerHeader& header = run.header;
    const bool carriesInstaller = header.carriesFlashInstaller != 0;
    // A row outside the table names no player version: refused before anything is run, and
    // before the probe's pauses are spent on a start-up that ends anyway.
    if (carriesInstaller &&
        !requiredFlashPlayerVersion(header.flashAXInstallerVersion, values.requiredMajor,
                                    values.requiredRevision)) {
        values.requiredMajor = values.requiredRevision = 0;
        return kErrFlashInstallerRow;
    }
    values.requiredMajor = values.requiredRevision = 0;

    getFlashPlayerVersion(values.installed, kStartupProbeAttempts);
    if (carriesInstaller) {
        requiredFlashPlayerVersion(header.flashAXInstallerVersion, values.requiredMajor,
                                   values.requiredRevision);
    }
    ResultCode result = verifyFlashAXInstallerCanRunOnThisMachine(values.requiredMajor);
    if (result == kOk && slotExtraction(header, kSlotFlashInstaller) == SlotExtraction::AtStartUp) {
        result =
            hooks.extractInstaller ? hooks.extractInstaller(run) : extractFlashInstallerEntry(run);
    }
    if (result != kOk) return result;

    values.outcome = decideFlashPlayerUpdate(values.installed, carriesInstaller,
                                             values.requiredMajor, values.requiredRevision);
    if (values.outcome == FlashUpdateOutcome::PlayerRequired) return kErrFlashPlayerNeeded;
    if (!runsFlashInstaller(values.outcome)) return kOk;

    result = handleFlashActiveXControlUpdate(run.folders.workDir,
                                             header.entries[kSlotFlashInstaller].name);
    if (result == kErrFlashPlayerNeeded) {
        result = kErrFlashUpdateFailed;
        if (hooks.moveFormOutOfSight) hooks.moveFormOutOfSight();
    }
    return result;
}
