// Placeholders: an empty file put into an extracted slot the author leaves empty, so that the
// stub's rule "every slot a run extracts is filled" (an empty one fails with -531) never bites.
// A placeholder has kind 7, so it lands in the run's work folder and is deleted with it when the
// installer closes; nothing of it reaches the saver's folders or the system folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "package/package_format.h"
#include "tool/package_builder.h"

// Whether slot may take a placeholder when the author leaves it empty: the extra slots 7, 9 and
// 10, which every install extracts, and the preview slot 3 when installMode shows no preview
// (not 1, 2, 3, 8) yet extracts it anyway (not 4).
bool takesPlaceholder(std::size_t slot, std::uint8_t installMode);

// "placeholder7.dat": one name per slot, so two placeholders never land on one file.
std::string placeholderName(std::size_t slot);

// The slot input of a placeholder: that name, kind 7, no bytes (so it is imploded: a stored
// entry of 0 bytes cannot be extracted).
SlotInput placeholderSlot(std::size_t slot);

// Fills every empty slot that takes a placeholder; returns how many it filled.
std::size_t addPlaceholders(Manifest& manifest);

// Whether a finished package's entry in slot is a placeholder as addPlaceholders writes it.
bool isPlaceholder(std::size_t slot, const PackageEntry& entry);
