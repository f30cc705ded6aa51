/*
 * Decides which empty slots get an empty placeholder entry, builds that entry, fills a manifest
 * with the entries and later recognises them in a finished package by name, kind and zero expanded
 * size.
 */
#include "tool/placeholder_slots.h"

bool takesPlaceholder(std::size_t slot, std::uint8_t installMode) {
    switch (slot) {
        case kSlotExtra7:
        case kSlotExtra9:
        case kSlotExtra10:
            return true;
        case kSlotPreview:
            return installMode != kInstallModeBitmap && installMode != kInstallModeFlash &&
                   installMode != kInstallModeFlashToo && installMode != kInstallModeQuiet &&
                   installMode != kInstallModeJpeg;
        default:
            return false;
    }
}

std::string placeholderName(std::size_t slot) {
    return "placeholder" + std::to_string(slot) + ".dat";
}

SlotInput placeholderSlot(std::size_t slot) {
    SlotInput input;
    input.name = placeholderName(slot);
    input.kind = kKindWorkDir;
    input.storage.storage = Storage::Imploded;
    return input;
}

std::size_t addPlaceholders(Manifest& manifest) {
    std::size_t added = 0;
    for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
        // A slot the author filled is never replaced, and a slot that takesPlaceholder refuses for
        // this install mode stays empty.
        if (manifest.slots[slot] || !takesPlaceholder(slot, manifest.installMode)) continue;
        manifest.slots[slot] = placeholderSlot(slot);
        ++added;
    }
    return added;
}

// The install mode is not checked here: any entry matching the slot's name, kKindWorkDir and zero
// expanded size counts, and one with bytes never does.
bool isPlaceholder(std::size_t slot, const PackageEntry& entry) {
    return (slot == kSlotPreview || slot == kSlotExtra7 || slot == kSlotExtra9 ||
            slot == kSlotExtra10) &&
           entry.name == placeholderName(slot) && entry.kind == kKindWorkDir &&
           entry.expandedSize == 0;
}
