/*
 * Start-up decisions as plain functions without side effects, each taking the values it needs and
 * returning a mode, a kind, an outcome or an exit code.
 */
#include "app/startup_rules.h"

#include "app/command_line.h"

CommandLineMode readDisplayMode(std::uint8_t installMode,
                                const std::vector<std::string>& parameters) {
    CommandLineMode mode;
    mode.displayMode = installMode;
    // Every quiet switch counts: two "/q" parameters give quietSwitches 2, and so two notices, and
    // any one of them makes the mode quiet.
    for (const std::string& parameter : parameters) {
        if (!isQuietSwitch(parameter)) continue;
        mode.displayMode = kInstallModeQuiet;
        ++mode.quietSwitches;
    }
    return mode;
}

bool isQuiet(std::uint8_t displayMode) {
    return displayMode == kInstallModeQuiet;
}

PreviewKind previewKindOf(std::uint8_t displayMode) {
    switch (displayMode) {
        case kInstallModeBitmap:
        case kInstallModeJpeg:
            return PreviewKind::Picture;
        case kInstallModeFlash:
        case kInstallModeFlashToo:
            return PreviewKind::Movie;
        default:
            return PreviewKind::None;
    }
}

// The checks run in order, so an error beats an install without the form, which beats quiet: a
// failed result with quiet true still gives Error.
StartupOutcome startupOutcome(ResultCode result, bool quiet, bool installedWithoutForm) {
    if (result != kOk) return StartupOutcome::Error;
    if (installedWithoutForm) return StartupOutcome::InstallWithoutForm;
    if (quiet) return StartupOutcome::QuietInstall;
    return StartupOutcome::FormShown;
}

bool quietRunOpensControlPanel(const InstallerHeader& header, bool quietFromCommandLine) {
    return header.offerControlPanel != 0 && !quietFromCommandLine;
}

ResultCode startupExitCode(bool quiet, ResultCode startupResult, ResultCode quietInstallResult) {
    if (!quiet) return kOk;
    return startupResult != kOk ? startupResult : quietInstallResult;
}
