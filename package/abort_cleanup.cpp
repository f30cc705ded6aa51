#include "package/abort_cleanup.h"

#include "package/saver_removal.h"

void abortCleanUp(const RunState& run) {
    const SaverFootprint footprint = saverFootprint(run.folders, run.osCode, run.saverName,
                                                    run.header.entries[kSlotEngine].name);
    // Nothing is reported: what stays is written over by the next install.
    removeSaverSteps(saverRemovalSteps(footprint), EntryRule::MachineThenUserOnFailure);
}
