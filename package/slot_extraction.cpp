/*
 * Decides when each slot of a package is extracted. slotExtraction reads the header's flags into a
 * SlotExtraction. extractedAtStartUp applies that to one run, using whether the run is quiet.
 * extractedBySomeRun applies it to every possible run.
 */
#include "package/slot_extraction.h"

namespace {

// Any nonzero flag byte counts as set.
SlotExtraction onStartUpWhen(std::uint8_t flag) {
    return flag != 0 ? SlotExtraction::AtStartUp : SlotExtraction::Never;
}

}  // namespace

SlotExtraction slotExtraction(const InstallerHeader& header, std::size_t slot) {
    switch (slot) {
        case kSlotUnused:
            return SlotExtraction::Never;
        case kSlotImplodeLibrary:
            return SlotExtraction::AtStartUp;
        case kSlotFlashInstaller:
            return onStartUpWhen(header.carriesFlashInstaller);
        case kSlotPreview:
            // The comparison gives 1 or 0, which onStartUpWhen reads as a flag.
            return onStartUpWhen(header.installMode != kInstallModeQuiet);
        case kSlotLicense:
            return header.hasLicense != 0 ? SlotExtraction::AtStartUpWithForm
                                          : SlotExtraction::Never;
        case kSlotPostInstall:
            return header.hasPostInstallFile != 0 ? SlotExtraction::AtStartUpAndInstall
                                                  : SlotExtraction::Never;
        default:
            // Any slot at or past kSlotCount is never extracted.
            return slot < kSlotCount ? SlotExtraction::AtInstall : SlotExtraction::Never;
    }
}

bool extractedAtStartUp(const InstallerHeader& header, std::size_t slot, bool quietRun) {
    switch (slotExtraction(header, slot)) {
        case SlotExtraction::AtStartUp:
        // A slot extracted again at install is still extracted at start-up.
        case SlotExtraction::AtStartUpAndInstall:
            return true;
        case SlotExtraction::AtStartUpWithForm:
            return !quietRun;
        default:
            return false;
    }
}

bool extractedBySomeRun(const InstallerHeader& header, std::size_t slot) {
    const SlotExtraction when = slotExtraction(header, slot);
    // The package's own installMode decides, not a run's "/q": with hasLicense set and installMode
    // 4 the license slot is never needed.
    if (when == SlotExtraction::AtStartUpWithForm) return header.installMode != kInstallModeQuiet;
    return when != SlotExtraction::Never;
}
