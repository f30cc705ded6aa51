/*
 * Decides, from an installer header and optionally the saver data record, what the stub would
 * refuse or be harmed by, and phrases each finding as one line of text. The name checks build on
 * partProblem, which judges a single path component as Windows would have to create it.
 * entryNameProblem, saverNameProblem and dataFileNameProblem add length limits, and
 * dataFileNameProblem also splits on backslashes. headerProblems then walks the slots for
 * emptiness, names and kinds, walks them again through destinationOf to find two entries landing
 * on one file, and finally checks the record's fields. The label callback lets the same messages
 * name manifest entries or slots of a finished installer.
 */
#include "tool/package_checks.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "package/slot_extraction.h"
#include "sys/path_text.h"
#include "tool/ansi_text.h"

namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Names Windows maps to devices whatever their extension ("nul.txt" is the NUL device): the
// stub's own rule, so that a package this tool builds is never refused by the stub for it, and
// the console's CONIN$ and CONOUT$ besides.
bool isDeviceName(std::string_view part) {
    // The stub's own test runs first. Then the base name before the first dot is compared in lower
    // case, so "CONOUT$.log" and "conin$" are refused too. When there is no dot, find gives npos
    // and the whole part is the base.
    if (isDeviceOrStreamName(std::string(part))) return true;
    const std::string base = lowerAscii(part.substr(0, part.find('.')));
    return base == "conin$" || base == "conout$";
}

// One path component, as Windows would have to create it.
std::optional<std::string> partProblem(std::string_view part) {
    // This check comes first so that part.back() further down is never read on an empty string.
    if (part.empty()) return "is empty";
    if (part == "." || part == "..") return "refers to a folder (\"" + std::string(part) + "\")";
    for (char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/') return "contains a folder separator";
        if (c == ':') return "contains a colon (a drive or a stream)";
        // Refuses control bytes below 0x20 and the reserved characters. Bytes 0x80 and up pass,
        // since names are ANSI and may use the code page's upper half.
        if (byte < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos) {
            return "contains a character Windows does not allow in file names";
        }
    }
    // Windows drops trailing dots and spaces, so the file would get another name.
    if (part.back() == '.' || part.back() == ' ') return "ends with a dot or a space";
    // The device test runs last, after the character checks have passed.
    if (isDeviceName(part)) return "is a device name";
    return std::nullopt;
}

// Kinds 4 (library) and 7 both extract into the work folder, as the messages below state.
bool isWorkDirKind(std::int32_t kind) {
    return kind == kKindLibrary || kind == kKindWorkDir;
}
// This is the range kKindSaverData to kKindWorkDir plus kKindSaverData10, which the messages call
// "kind 1 to 7 or 10".
bool hasDestination(std::int32_t kind) {
    return (kind >= kKindSaverData && kind <= kKindWorkDir) || kind == kKindSaverData10;
}

// The folder and the file name the stub writes an entry to, for finding two entries that would
// overwrite each other. Empty folder: the kind has no destination.
std::pair<std::string, std::string> destinationOf(const PackageEntry& entry) {
    switch (entry.kind) {
        case kKindSaverData:
        case kKindSaverData5:
        case kKindSaverData6:
        case kKindSaverData10:
            // Names are lowered because Windows folder lookups ignore case, so "A.DAT" and "a.dat"
            // in two slots are reported as one file.
            return {"the saver's folder", lowerAscii(entry.name)};
        case kKindSystem:
            return {"the system folder", lowerAscii(entry.name)};
        case kKindFlashOrVendor:
            for (std::string_view flash : kFlashInstallerNames) {
                // A Flash installer name is compared exactly and kept as it is, going to the work
                // folder.
                if (entry.name == flash) return {"the work folder", entry.name};
            }
            {
                // Any other kind-3 name becomes its base plus ".dll" in the vendor folder:
                // "Helper.bin" gives "helper.dll". With no dot, rfind gives npos and the whole
                // name is the base.
                const std::size_t dot = entry.name.rfind('.');
                return {"the vendor folder", lowerAscii(entry.name.substr(0, dot)) + ".dll"};
            }
        case kKindLibrary:
            // The stored implode library is keyed under kImplodeLibraryDllName, so a work-folder
            // entry with that name collides with it.
            if (entry.name == kImplodeLibraryStoredName) {
                return {"the work folder", kImplodeLibraryDllName};
            }
            return {"the work folder", lowerAscii(entry.name)};
        case kKindWorkDir:
            return {"the work folder", lowerAscii(entry.name)};
        default:
            // An empty folder marks a kind with no destination, and the collision loop skips it.
            return {"", ""};
    }
}

}  // namespace

// Slots 7, 9 and 10, and any index past the known ones, fall through to "an extra file".
std::string_view slotRole(std::size_t slot) {
    switch (slot) {
        case 0:
            return "never read";
        case 1:
            return "the implode library";
        case 2:
            return "the Flash Player installer";
        case 3:
            return "the preview";
        case 4:
            return "the licence";
        case 5:
            return "the post-install file";
        case 6:
            return "the screen saver engine";
        case 8:
            return "the saver data file";
        default:
            return "an extra file";
    }
}

std::optional<std::string> entryNameProblem(std::string_view name) {
    if (name.size() > kMaxEntryNameLength) return "is longer than 255 bytes";
    return partProblem(name);
}

std::optional<std::string> saverNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.size() > kSaverNameSize) return "is longer than 64 bytes";
    return partProblem(name);
}

std::optional<std::string> dataFileNameProblem(std::string_view name) {
    if (name.empty()) return "is empty";
    // One byte below kMaxDataFileNameLength is the longest name accepted, which the message gives
    // as 255.
    if (name.size() > kMaxDataFileNameLength - 1) return "is longer than 255 bytes";
    if (name.front() == '\\' || name.front() == '/') return "is absolute";
    // A colon anywhere is refused, which covers both "C:data" and "file:stream".
    if (name.find(':') != std::string_view::npos) return "names a drive or a stream (colon)";
    if (name.find('/') != std::string_view::npos)
        return "uses \"/\"; folders are separated by \"\\\"";
    // Splits on backslashes: "sub\\a.dat" gives "sub" and "a.dat". A leading backslash is caught
    // above, while a trailing or doubled one yields an empty part, which partProblem reports as
    // "is empty".
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('\\', start);
        const std::string_view part = name.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // ".." is tested before partProblem so the message says the path leaves the folder, not
        // only that it refers to a folder.
        if (part == "..") return "leaves the saver's folder (\"..\")";
        if (auto problem = partProblem(part)) return "has a part that " + *problem;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> headerProblems(const InstallerHeader& header,
                                        const SaverDataRecord* record,
                                        const std::function<std::string(std::size_t)>& label) {
    std::vector<std::string> problems;
    // Each line starts with the caller's label, plus the quoted entry name when the slot has one:
    // for example [slots.3] "preview.swf": the name ends with a dot or a space.
    auto report = [&](std::size_t slot, const std::string& text) {
        const PackageEntry& entry = header.entries[slot];
        std::string line = label(slot);
        if (!entry.name.empty()) line += " " + quoted(entry.name);
        problems.push_back(line + ": " + text);
    };

    const std::string saverName = saverNameOf(header);
    if (auto problem = saverNameProblem(saverName)) {
        problems.push_back("saverName " + quoted(saverName) + " " + *problem +
                           "; it names the saver's folder");
    }
    // The version is looked at only when the package carries the Flash installer, and only values
    // 0 and 1 pass.
    if (header.carriesFlashInstaller != 0 && header.flashAXInstallerVersion > 1) {
        problems.push_back("flashAXInstallerVersion is " +
                           std::to_string(header.flashAXInstallerVersion) +
                           "; the installer knows rows 0 and 1 only");
    }

    // Why a slot that some run extracts (the stub's own rule) must be filled.
    static const char* const kWhy[kSlotCount] = {
        "",
        "every run extracts it at start-up",
        "carriesFlashInstaller is set",
        "installMode is not 4 (quiet), so the preview is extracted",
        "hasLicense is set",
        "hasPostInstallFile is set",
        "every install extracts it",
        "every install extracts slots 6 to 10",
        "every install extracts it",
        "every install extracts slots 6 to 10",
        "every install extracts slots 6 to 10"};

    // Slot 0 is skipped here, since its role is "never read". kWhy is indexed by slot number, so
    // its first string is never used.
    for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
        const PackageEntry& entry = header.entries[slot];
        // An empty slot is a problem only when extractedBySomeRun says some run extracts it.
        // Otherwise there is nothing further to check for that slot.
        if (entry.name.empty()) {
            if (extractedBySomeRun(header, slot)) {
                report(slot, "is empty, but " + std::string(kWhy[slot]) + " (" +
                                 std::string(slotRole(slot)) + ")");
            }
            continue;
        }
        // A bad name is reported, but the kind checks still run, so one slot can give several
        // lines.
        if (auto problem = entryNameProblem(entry.name)) report(slot, "the name " + *problem);

        const std::string kind = "kind " + std::to_string(entry.kind);
        switch (slot) {
            case kSlotImplodeLibrary:
                if (entry.name != kImplodeLibraryStoredName) {
                    report(slot, "the implode library must be named \"impborl.dat\"");
                }
                if (entry.kind != kKindLibrary)
                    report(slot, kind + " does not suit the implode library; it needs kind 4");
                // The implode library is the code that explodes the other entries, so it cannot
                // itself be imploded.
                if (entry.compressed) {
                    report(slot,
                           "the implode library is imploded, but nothing could explode it "
                           "before it is extracted; it must be stored");
                }
                break;
            case kSlotFlashInstaller:
                if (std::find(std::begin(kFlashInstallerNames), std::end(kFlashInstallerNames),
                              entry.name) == std::end(kFlashInstallerNames)) {
                    report(slot, "the Flash Player installer must be named \"" +
                                     std::string(kFlashInstallerNames[0]) + "\" or \"" +
                                     std::string(kFlashInstallerNames[1]) + "\"");
                }
                if (entry.kind != kKindFlashOrVendor)
                    report(slot,
                           kind + " does not suit the Flash Player installer; it needs kind 3");
                break;
            case kSlotPreview:
            case kSlotLicense:
            case kSlotPostInstall:
            case kSlotSaverData:
                if (!isWorkDirKind(entry.kind)) {
                    report(slot, kind + " does not suit " + std::string(slotRole(slot)) +
                                     "; it needs kind 4 or 7 (the work folder)");
                }
                break;
            case kSlotEngine:
                if (entry.kind != kKindSystem)
                    report(slot, kind +
                                     " does not suit the screen saver engine; it needs kind 2 (the "
                                     "system folder)");
                break;
            default:
                if (!hasDestination(entry.kind)) {
                    report(slot, kind + " has no destination; it needs kind 1 to 7 or 10");
                }
                break;
        }
        // This check applies to any slot whose kind writes to the work folder, whatever the slot's
        // role.
        if (isWorkDirKind(entry.kind) && lowerAscii(entry.name) == "temp.dat") {
            report(slot, "would overwrite the installer's working copy \"temp.dat\"");
        }
    }

    // Two extracted entries with one destination overwrite each other.
    std::map<std::pair<std::string, std::string>, std::size_t> destinations;
    // The first slot to claim a destination keeps it, and each later one is reported against it.
    // For example, slots 7 and 9 both holding "Data.bin" with kind 1 make slot 9 report that it
    // lands on the same file in the saver's folder as slot 7's label.
    for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
        const PackageEntry& entry = header.entries[slot];
        if (entry.name.empty()) continue;
        const auto destination = destinationOf(entry);
        if (destination.first.empty()) continue;
        const auto [it, inserted] = destinations.emplace(destination, slot);
        if (!inserted) {
            report(slot,
                   "lands on the same file in " + destination.first + " as " + label(it->second));
        }
    }

    // The record's problems are attributed to slot 8, the saver data file. The accepted count
    // range runs from 0 to kMaxDataFiles.
    if (record != nullptr) {
        const std::int32_t count = record->dataFileCount();
        if (count < 0 || count > kMaxDataFiles) {
            report(kSlotSaverData,
                   "dataFileCount is " + std::to_string(count) + "; it must be 0 to 1010");
        }
        // Mode 3 copies the preview movie, so the movie must be slot 3 under kPreviewMovieName and
        // must actually be extracted, which a quiet install does not do.
        if (record->firstDataFileMode() == 3) {
            if (header.entries[kSlotPreview].name != kPreviewMovieName) {
                report(kSlotSaverData,
                       "firstDataFileMode 3 copies the preview movie, so slot 3 must be named "
                       "\"installer.swf\"");
            }
            if (header.installMode == kInstallModeQuiet) {
                report(kSlotSaverData,
                       "firstDataFileMode 3 copies the preview movie, which a quiet package "
                       "(installMode 4) never extracts");
            }
        }
    }
    return problems;
}
