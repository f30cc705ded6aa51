#include "package/abort_cleanup.h"

#include "package/extraction_rules.h"
#include "sys/file_operations.h"
#include "sys/uninstall_registration.h"

void abortCleanUp(const RunState& run) {
    // Without a saver name SaverDataDir would be the vendor folder of every saver.
    if (!run.saverName.empty()) deleteFolderTree(run.saverDataDir);

    // The engine's name comes from the package: only a bare file name is deleted, so that a
    // damaged name cannot reach outside the system folders.
    const std::string& engine = run.header.entries[kSlotEngine].name;
    if (!engine.empty() && isSafeEntryName(engine)) {
        deleteFileClearingAttributes(run.folders.systemDir + engine);
        if (run.osCode == kOsWow64) deleteFileClearingAttributes(run.folders.sysNativeDir + engine);
    }

    unregisterUninstall(run.saverName);
}
