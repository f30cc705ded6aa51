// Loading a system DLL by its full path in the system folder. A bare LoadLibrary name searches
// the program's own folder first, where a downloaded installer may have a planted DLL beside it.
#pragma once

#include "sys/win_handle.h"

// GetSystemDirectoryA + "\" + fileName; an empty owner when it cannot be loaded.
UniqueModule loadSystemLibrary(const char* fileName);
