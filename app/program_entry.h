// The process entry: the preparation window first (it becomes the main window), then the
// installer form, hidden, then the start-up, then the message loop.
#pragma once

#include <windows.h>

// Returns the process exit code: 0, or the result code of a quiet install.
int runInstallerProgram(HINSTANCE instance);
