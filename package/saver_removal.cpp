#include "package/saver_removal.h"

#include "package/extraction_rules.h"

std::string saverDataDirOf(const std::string& vendorDataDir, const std::string& saverName) {
    return vendorDataDir + saverName + "\\";
}

SaverFootprint saverFootprint(const InstallerFolders& folders, int osCode,
                              const std::string& saverName, const std::string& engineName) {
    SaverFootprint footprint;
    footprint.saverName = saverName;
    if (!saverName.empty() && isSafeEntryName(saverName)) {
        footprint.saverDataDir = saverDataDirOf(folders.vendorDataDir, saverName);
    }
    // The engine's name may come from a package: only a bare file name is deleted, so that a
    // damaged name cannot reach outside the system folders.
    if (!engineName.empty() && isSafeEntryName(engineName)) footprint.engineName = engineName;
    footprint.systemDir = folders.systemDir;
    footprint.sysNativeDir = folders.sysNativeDir;
    footprint.wow64 = osCode == kOsWow64;
    return footprint;
}

std::vector<RemovalStep> saverRemovalSteps(const SaverFootprint& footprint) {
    std::vector<RemovalStep> steps;
    if (!footprint.saverDataDir.empty()) {
        steps.push_back({RemovalKind::Folder, footprint.saverDataDir});
    }
    if (!footprint.engineName.empty()) {
        if (!footprint.systemDir.empty()) {
            steps.push_back({RemovalKind::File, footprint.systemDir + footprint.engineName});
        }
        if (footprint.wow64 && !footprint.sysNativeDir.empty()) {
            steps.push_back({RemovalKind::File, footprint.sysNativeDir + footprint.engineName});
        }
    }
    // An empty name would name the list of every installed program.
    if (!footprint.saverName.empty()) {
        steps.push_back({RemovalKind::UninstallEntry, footprint.saverName});
    }
    return steps;
}
