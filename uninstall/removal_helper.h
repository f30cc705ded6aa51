// The running engine's own file, which Windows does not let a running program delete: a copy
// of the engine in the temporary folder, started with the helper's switch, waits for the
// engine's process to end and deletes the file then.
#pragma once

#include <cstdint>
#include <string>

#include "uninstall/uninstall_rules.h"

// Copies the engine (engineFile, the file itself) to the temporary folder and starts the copy
// with a handle to this process it inherits. AfterExit when the helper runs; else the file
// is left to Windows' restart (AtRestart), or Stays when even that cannot be arranged.
EngineFate handOverRunningEngine(const std::string& engineFile);

// The helper's own run: waits for the process, deletes target (retrying a while, then at
// restart), and leaves its own copy to be deleted at restart. Returns the exit code.
int runRemovalHelper(std::uint32_t waitHandle, const std::string& target);
