// After a failed or cancelled install attempt: removes what an install of this saver puts into
// the system. A fixed list, not a journal of what this attempt wrote.
#pragma once

#include "package/run_state.h"

// SaverDataDir with everything in it, the engine (slot 6) in the system folder and, under
// WOW64, in the native system folder, then the uninstall entry. Each step runs whatever the
// one before did; nothing is reported, and a file still in use simply stays.
void abortCleanUp(const RunState& run);
