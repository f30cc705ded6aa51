// The start-up's decisions as plain functions: which display mode the header and the command
// line give, which of the later steps run, how the run ends and with which exit code. The
// sequence itself (startup_sequence.cpp) is a short list of named steps that asks these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/package_format.h"
#include "sys/result_codes.h"

// The display mode: the header's installMode, unless "/q" asks for quiet mode.
struct CommandLineMode {
    std::uint8_t displayMode = 0;
    int quietSwitches = 0;  // one "quiet installer" notice each
    bool quietFromCommandLine() const { return quietSwitches > 0; }
};
CommandLineMode readDisplayMode(std::uint8_t installMode,
                                const std::vector<std::string>& parameters);

bool isQuiet(std::uint8_t displayMode);

// How the form shows the preview, by displayMode.
enum class PreviewKind { None, Picture, Movie };
PreviewKind previewKindOf(std::uint8_t displayMode);

// The four ways a start-up ends.
enum class StartupOutcome { Error, QuietInstall, InstallWithoutForm, FormShown };
StartupOutcome startupOutcome(ResultCode result, bool quiet, bool installedWithoutForm);

// After a quiet install the launcher opens the control panel when the package asked for quiet
// mode and offers the panel; whoever passed "/q" decides about the panel on its own.
bool quietRunOpensControlPanel(const InstallerHeader& header, bool quietFromCommandLine);

// The process exit code. A quiet install ends with its own result. A quiet start-up that fails
// before the install ends with that failure's code, so that a launcher or a deployment script
// that ran "/q" sees it (before the command line was read, a "/q" parameter counts); every run
// that is not quiet ends with 0.
ResultCode startupExitCode(bool quiet, ResultCode startupResult, ResultCode quietInstallResult);
