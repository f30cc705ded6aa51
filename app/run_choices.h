// What the start-up decides for the rest of the run, from the package header and the command
// line: how the run shows itself, and which of the files it extracted at start-up the install
// copies beside the saver's data. Kept by the run object (app/installer_run.h) and passed to
// the install sequence.
#pragma once

#include <cstdint>

#include "app/startup_rules.h"
#include "package/package_format.h"

constexpr std::uint8_t kDisplayQuiet = kInstallModeQuiet;

struct RunChoices {
    std::uint8_t displayMode = 0;  // installMode, or 4 with "/q"; 4 is quiet everywhere
    bool postInstallFile = false;  // hasPostInstallFile, extracted at start-up
    bool licenseShown = false;     // hasLicense, shown for acceptance (never in quiet mode)

    bool quiet() const { return isQuiet(displayMode); }
};
