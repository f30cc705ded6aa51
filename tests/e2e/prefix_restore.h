// Puts the prefix back as far as a diff allows, so that one case's run leaves nothing for the
// next: what the run added goes (files, folders, keys, values), folders it removed come back
// empty. Changed and removed files cannot be restored; the case that caused them has failed.
#pragma once

#include <vector>

#include "tests/e2e/prefix_snapshot.h"

namespace e2e {

void undoRun(const std::vector<PrefixChange>& changes);

}  // namespace e2e
