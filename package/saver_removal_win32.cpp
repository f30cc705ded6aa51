/*
 * Checks whether each removal step's target is there and carries the steps out. removeSaverSteps
 * walks the list in order and asks removalStepPresent before and after each step, so an outcome
 * records what the step found and what it left. Only the uninstall entry step depends on the
 * EntryRule.
 */
#include "package/saver_removal.h"

#include "sys/file_operations.h"
#include "sys/path_text.h"
#include "sys/uninstall_registration.h"

namespace {

// An entry under either HKLM or HKCU counts as present, so one left under either root shows as
// remaining.
bool entryPresent(const std::string& saverName) {
    return uninstallEntryIn(saverName, HKEY_LOCAL_MACHINE) ||
           uninstallEntryIn(saverName, HKEY_CURRENT_USER);
}

}  // namespace

bool removalStepPresent(const RemovalStep& step) {
    switch (step.kind) {
        case RemovalKind::Folder:
            return folderExists(withoutTrailingBackslash(step.target));
        case RemovalKind::File:
            return fileExists(step.target);
        case RemovalKind::UninstallEntry:
            return entryPresent(step.target);
    }
    // Reached only by a kind value outside the three enumerators.
    return false;
}

namespace {

void remove(const RemovalStep& step, EntryRule rule) {
    switch (step.kind) {
        case RemovalKind::Folder:
            deleteFolderTree(step.target);
            return;
        case RemovalKind::File:
            deleteFileClearingAttributes(step.target);
            return;
        case RemovalKind::UninstallEntry:
            // The abort rule leaves the choice of root to unregisterUninstall.
            if (rule == EntryRule::MachineThenUserOnFailure) {
                unregisterUninstall(step.target);
                return;
            }
            // Each root is checked and cleared on its own, so a key held under both HKLM and HKCU
            // goes from both.
            for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
                if (uninstallEntryIn(step.target, root)) removeUninstallEntry(step.target, root);
            }
            return;
    }
}

}  // namespace

std::vector<RemovalOutcome> removeSaverSteps(const std::vector<RemovalStep>& steps,
                                             EntryRule rule) {
    std::vector<RemovalOutcome> outcomes;
    outcomes.reserve(steps.size());
    for (const RemovalStep& step : steps) {
        RemovalOutcome outcome;
        outcome.step = step;
        outcome.wasThere = removalStepPresent(step);
        // What remove does is not looked at: the second presence check reports the step's result,
        // and the loop goes on to the next step either way.
        remove(step, rule);
        outcome.remains = removalStepPresent(step);
        outcomes.push_back(outcome);
    }
    return outcomes;
}
