/*
 * Turns an InstallerView into the two outputs of inspect: aligned plain text from
 * describeInstaller, and an ordered JSON object from installerJson that is passed through
 * layOutJson. Both walk the same sections in the same order: file size and stub format, checksum,
 * signature, resources, header fields, the named slots from 1 up to kSlotCount - 1, the saver data
 * table when one was read, and then the problems. Package texts are Windows-1252. The text path
 * converts them to UTF-8 and escapes control bytes, while the JSON path only converts them.
 * checksumLine and signatureLine also serve verify.
 */
#include "tool/inspect_output.h"

#include <cstdio>

#include "tool/ansi_text.h"
#include "tool/json_layout.h"
#include "tool/package_checks.h"
#include "tool/placeholder_slots.h"

namespace {

// Maps the header's installMode byte to a phrase for the text output. Values 2 and 3 share one
// meaning, and any value not listed here, 0 included, reads as "no preview".
std::string installModeMeaning(std::uint8_t mode) {
    switch (mode) {
        case 1:
            return "bitmap picture preview";
        case 2:
        case 3:
            return "Flash movie preview";
        case 4:
            return "quiet install without the form";
        case 8:
            return "JPEG picture preview";
        default:
            return "no preview";
    }
}

// Short name that describeInstaller uses for every package text it prints, so each one is
// converted and escaped the same way.
std::string text(std::string_view ansi) {
    return printableText(ansi);
}

// Pads with spaces up to width and never truncates. A value as long as width or longer comes back
// unchanged, which pushes the later columns to the right. Example: padded("7", 6) gives "7"
// followed by five spaces.
std::string padded(std::string value, std::size_t width) {
    if (value.size() < width) value.append(width - value.size(), ' ');
    return value;
}

// literalMode and dictionaryBytes come from the first two stored bytes, as readInstaller reads
// them. The parenthesis appears only for literalMode 0 or 1, and the size only when
// dictionaryBytes is nonzero. Examples: mode 0 with 4096 gives "imploded (binary, 4096)", mode 1
// with 0 gives "imploded (ascii)", and mode 7 gives plain "imploded".
std::string storageOf(const SlotView& slot) {
    if (!slot.entry.compressed) return "stored";
    std::string form = "imploded";
    if (slot.literalMode == 0 || slot.literalMode == 1) {
        form += slot.literalMode == 0 ? " (binary" : " (ascii";
        form += slot.dictionaryBytes ? ", " + std::to_string(slot.dictionaryBytes) + ")" : ")";
    }
    return form;
}

// Package texts are ANSI (Windows-1252); JSON strings are UTF-8.
std::string jsonText(std::string_view ansi) {
    return windows1252ToUtf8(ansi);
}

// Always "0x" followed by eight zero-padded uppercase digits, so 0x1F prints as "0x0000001F". The
// 16-byte buffer holds those 10 characters plus the terminator.
std::string hex32(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// Names used for the JSON "state" field. The return after the switch is reached only for a value
// outside the five listed enumerators, and it reports that value as absent.
std::string checksumState(ChecksumView::State state) {
    switch (state) {
        case ChecksumView::State::Absent:
            return "absent";
        case ChecksumView::State::Matches:
            return "matches";
        case ChecksumView::State::Mismatch:
            return "mismatch";
        case ChecksumView::State::FileTooShort:
            return "file too short";
        case ChecksumView::State::CoversTooLittle:
            return "covers too little";
    }
    return "absent";
}

// A UTF-8 text for the terminal, control characters shown as \xNN.
std::string printableUtf8(std::string_view text) {
    // Escapes only bytes below 0x20 and the byte 0x7F. Bytes 0x80 and above pass through
    // untouched, so multi-byte UTF-8 sequences stay whole. Example: ESC, 0x1B, becomes the four
    // characters \x1B.
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            // "%02X" always yields two uppercase digits, so each escape is four characters and
            // fits in escaped[8] with its terminator.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string iconSize(const IconImage& image) {
    // A stored width or height of 0 stands for 256, as in the icon directory. So a 0 by 0, 32-bit
    // entry prints as "256x256 32-bit".
    const int width = image.width == 0 ? 256 : image.width;
    const int height = image.height == 0 ? 256 : image.height;
    return std::to_string(width) + "x" + std::to_string(height) + " " +
           std::to_string(image.bitCount) + "-bit";
}

// "resources:" and what the program shows of itself: execution level, version, icon.
std::string resourcesText(const ResourcesView& r) {
    // There are three cases. No section and no error is an older stub and not a problem. A read
    // error is the one readResources recorded. Otherwise the section is described below.
    if (!r.present) {
        return r.readError.empty() ? "resources: none (a stub without icon or version)\n"
                                   : "resources: unreadable (" + r.readError + ")\n";
    }
    std::string out = "resources: " + std::to_string(r.sectionSize) + " bytes\n";
    // A manifest size of 0 means there is no manifest. When there is one, an empty execution level
    // prints as "none".
    out += "  manifest: " +
           (r.manifestSize == 0 ? std::string("none")
                                : std::to_string(r.manifestSize) + " bytes, execution level " +
                                      (r.executionLevel.empty() ? "none" : r.executionLevel)) +
           "\n";
    if (r.version) {
        out += "  version: " + versionText(r.version->fileVersion) + "\n";
        // These keys and values go to printableUtf8, which takes UTF-8 text, rather than through
        // the Windows-1252 conversion that package texts get.
        for (const auto& [key, value] : r.version->strings) {
            out += "  " + printableUtf8(key) + ": \"" + printableUtf8(value) + "\"\n";
        }
    }
    out += "  icon: ";
    if (r.icons.empty()) out += "none";
    // Icons are joined with ", " with no separator before the first. "none" is printed only for an
    // empty list.
    for (std::size_t i = 0; i < r.icons.size(); ++i) {
        out += (i == 0 ? "" : ", ") + iconSize(r.icons[i].image) + " (" +
               std::to_string(r.icons[i].size) + " bytes)";
    }
    return out + "\n";
}

nlohmann::ordered_json resourcesJson(const ResourcesView& r) {
    using Json = nlohmann::ordered_json;
    Json out;
    // A missing section yields only {"present": false}. None of the other keys appear, and
    // readError is not written to the JSON.
    out["present"] = r.present;
    if (!r.present) return out;
    out["sectionSize"] = r.sectionSize;
    out["manifestSize"] = r.manifestSize;
    out["executionLevel"] = r.executionLevel;
    if (r.version) {
        out["version"] = versionText(r.version->fileVersion);
        out["productVersion"] = versionText(r.version->productVersion);
        Json strings = Json::object();
        // Each version string becomes a key of one JSON object; if a key were repeated, the later
        // value would replace the earlier one.
        for (const auto& [key, value] : r.version->strings) strings[key] = value;
        out["strings"] = strings;
    }
    Json icons = Json::array();
    for (const IconGroupEntry& icon : r.icons) {
        // The 0-means-256 rule is applied here as in the text output. The entry also carries the
        // RT_ICON id that the group lists.
        icons.push_back({{"width", icon.image.width == 0 ? 256 : icon.image.width},
                         {"height", icon.image.height == 0 ? 256 : icon.image.height},
                         {"bitCount", icon.image.bitCount},
                         {"size", icon.size},
                         {"id", icon.id}});
    }
    out["icons"] = icons;
    return out;
}

}  // namespace

// Absent is handled first, so the prefix with the CRC and the covered length is built only when a
// record exists. For Mismatch the computed CRC is shown beside the recorded one. The default
// branch is left for CoversTooLittle, since Absent has already returned.
std::string checksumLine(const InstallerView& view) {
    const ChecksumView& c = view.checksum;
    if (c.state == ChecksumView::State::Absent) {
        return "checksum: none (a package from another or an older tool; the stub checks nothing)";
    }
    std::string line = "checksum: CRC-32C " + hex32(c.recorded.crc) + " over " +
                       std::to_string(c.recorded.coveredLength) + " bytes, ";
    switch (c.state) {
        case ChecksumView::State::Matches:
            return line + "matches";
        case ChecksumView::State::Mismatch:
            return line + "does not match (the package gives " + hex32(c.computed) + ")";
        case ChecksumView::State::FileTooShort:
            return line + "does not match (the file is shorter)";
        default:
            return line + "does not match (it covers less than the header)";
    }
}

std::string signatureLine(const InstallerView& view) {
    const TailView& t = view.tail;
    // A signature counts only when the table was read and found present. Otherwise a positive
    // bytesAfter is still mentioned. A zero or negative value prints plain "none".
    if (!t.signatureRead || !t.certificates.present) {
        return t.bytesAfter > 0 ? "signature: none; " + std::to_string(t.bytesAfter) +
                                      " other bytes after the package"
                                : "signature: none";
    }
    std::string line = "signature: certificate table at " +
                       std::to_string(t.certificates.fileOffset) + " (" +
                       std::to_string(t.certificates.size) + " bytes)";
    // readTail sets onlyCertificates only when the table follows the package after at most 7 zero
    // bytes and ends exactly at the end of the file.
    return line + (t.onlyCertificates ? ", the only bytes after the package"
                                      : ", not the only bytes after the package");
}

std::string printableText(std::string_view ansi) {
    // Control characters keep their byte in UTF-8, so they are escaped as the bytes they were.
    return printableUtf8(windows1252ToUtf8(ansi));
}

std::string describeInstaller(const InstallerView& view) {
    const InstallerHeader& h = view.header;
    std::string out;
    out += "file size: " + std::to_string(view.fileSize) + " bytes\n";
    // installerSize is the value of INSTALLER_SIZE_IN_BYTES in the stub. readInstaller also uses
    // it as the file offset of the header.
    out += "INSTALLER_SIZE_IN_BYTES: " + std::to_string(view.installerSize) + " (" +
           (view.pe32Plus ? "PE32+" : "PE32") + " stub)\n";
    out += checksumLine(view) + "\n";
    out += signatureLine(view) + "\n";
    out += resourcesText(view.resources);
    out += "header:\n";
    // The header flags go through std::to_string, so they print as numbers and not as characters.
    out += "  installMode: " + std::to_string(h.installMode) + " (" +
           installModeMeaning(h.installMode) + ")\n";
    out += "  hasLicense: " + std::to_string(h.hasLicense) + "\n";
    out += "  hasPostInstallFile: " + std::to_string(h.hasPostInstallFile) + "\n";
    out += "  carriesFlashInstaller: " + std::to_string(h.carriesFlashInstaller) + "\n";
    out += "  flashAXInstallerVersion: " + std::to_string(h.flashAXInstallerVersion) + "\n";
    out += "  offerControlPanel: " + std::to_string(h.offerControlPanel) + "\n";
    out += "  saverName: \"" + text(saverNameOf(h)) + "\"\n";
    out += "slots:\n";
    out +=
        "  slot  name                  kind  role                        start..end            "
        "stored  expanded  form\n";
    // Slot 0 is never listed. Every slot from 1 up to kSlotCount - 1 gets a row, and an empty name
    // marks an unused slot. The column widths 6, 22, 6, 28, 22, 8 and 10 line up with the heading
    // above.
    for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
        const SlotView& s = view.slots[slot];
        std::string line = "  " + padded(std::to_string(slot), 6);
        if (s.entry.name.empty()) {
            out += line + "(empty)\n";
            continue;
        }
        // The role column shows "placeholder (empty file)" whenever isPlaceholder says so. For a
        // slot that is not imploded, the expanded column repeats the stored size, because nothing
        // expands.
        line +=
            padded(text(s.entry.name), 22) + padded(std::to_string(s.entry.kind), 6) +
            padded(isPlaceholder(slot, s.entry) ? "placeholder (empty file)"
                                                : std::string(slotRole(slot)),
                   28) +
            padded(std::to_string(s.entry.startOffset) + ".." + std::to_string(s.entry.endOffset),
                   22) +
            padded(std::to_string(s.storedSize), 8) +
            padded(s.entry.compressed ? std::to_string(s.entry.expandedSize)
                                      : std::to_string(s.storedSize),
                   10) +
            storageOf(s);
        out += line + "\n";
    }
    if (view.saverData) {
        const SaverDataView& data = *view.saverData;
        // This section is printed only when readSaverDataFile produced a view. dataFileCount is
        // printed as recorded, even when the table below lists fewer entries because the count was
        // clamped or the table ended early.
        out += "saver data file (slot 8 \"" + text(view.slots[kSlotSaverData].entry.name) +
               "\"): dataFileCount " + std::to_string(data.record.dataFileCount()) +
               ", firstDataFileMode " + std::to_string(data.record.firstDataFileMode()) + "\n";
        out +=
            "  #     type  name                            offset      size        stored      "
            "form\n";
        for (std::size_t i = 0; i < data.files.size(); ++i) {
            const DataFileView& f = data.files[i];
            std::string line = "  " + padded(std::to_string(i + 1), 6) +
                               padded(std::to_string(f.record.fileType), 6) +
                               padded(text(f.record.fileName), 32);
            // A copy entry has no block of its own: either fileType is kDataFileTypeCopy, or it is
            // entry 1 and firstDataFileMode marks it as a copy of the preview. So its offset and
            // size columns are replaced by what it copies.
            if (f.record.fileType == kDataFileTypeCopy ||
                (i == 0 && data.record.firstDataFileMode() == kFirstDataFileIsPreviewCopy)) {
                line += i == 0 ? "copy of the preview movie" : "copy of data file 1";
            } else if (f.hasBlock) {
                line += padded(std::to_string(f.record.dataOffset), 12) +
                        padded(std::to_string(f.block.fileSize), 12) +
                        padded(std::to_string(f.block.compressed ? f.block.compressedSize
                                                                 : f.block.fileSize),
                               12) +
                        (f.block.fileSize == 0 ? "not written (empty)"
                         : f.block.compressed  ? "imploded"
                                               : "stored");
            } else {
                line += "(no block)";
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
    }
    if (!view.problems.empty()) {
        out += "problems:\n";
        // Problems can quote names taken from the package, so each line goes through text() to
        // escape control bytes before it reaches the terminal.
        for (const std::string& problem : view.problems) out += "  " + text(problem) + "\n";
    }
    return out;
}

// Numbers stay numbers here and texts are converted to UTF-8 without \xNN escapes. The checksum
// and signature objects get their detail keys only when a record or a table is present. Slots with
// an empty name are left out instead of being listed as empty, so each element carries its own
// "slot" number.
std::string installerJson(const InstallerView& view) {
    using Json = nlohmann::ordered_json;
    const InstallerHeader& h = view.header;
    Json out;
    out["fileSize"] = view.fileSize;
    out["installerSizeInBytes"] = view.installerSize;
    out["stubFormat"] = view.pe32Plus ? "PE32+" : "PE32";
    const ChecksumView& c = view.checksum;
    Json& checksum = out["checksum"];
    // "matches" is true only in the Matches state. "state" says which of the other outcomes made
    // it false.
    checksum["present"] = c.state != ChecksumView::State::Absent;
    if (c.state != ChecksumView::State::Absent) {
        checksum["crc"] = c.recorded.crc;
        checksum["coveredLength"] = c.recorded.coveredLength;
        checksum["matches"] = c.state == ChecksumView::State::Matches;
        checksum["state"] = checksumState(c.state);
    }
    const TailView& t = view.tail;
    // This is the same test signatureLine uses, so the text and JSON outputs agree on whether the
    // file is signed.
    const bool signedFile = t.signatureRead && t.certificates.present;
    // Both values are written even for an unsigned file. bytesAfterPackage can be negative when
    // the checksum claims to cover more bytes than the file holds.
    out["packageEnd"] = t.packageEnd;
    out["bytesAfterPackage"] = t.bytesAfter;
    Json& signature = out["signature"];
    signature["present"] = signedFile;
    if (signedFile) {
        signature["tableOffset"] = t.certificates.fileOffset;
        signature["tableSize"] = t.certificates.size;
        signature["onlyBytesAfterPackage"] = t.onlyCertificates;
    }
    out["resources"] = resourcesJson(view.resources);
    out["header"] = {
        {"installMode", h.installMode},
        {"hasLicense", h.hasLicense},
        {"hasPostInstallFile", h.hasPostInstallFile},
        {"carriesFlashInstaller", h.carriesFlashInstaller},
        {"flashAXInstallerVersion", h.flashAXInstallerVersion},
        {"offerControlPanel", h.offerControlPanel},
        {"saverName", jsonText(saverNameOf(h))},
    };
    // The assignment returns a reference to the element inside out, so the pushes below land
    // directly in the output.
    Json& slots = out["slots"] = Json::array();
    for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
        const SlotView& s = view.slots[slot];
        if (s.entry.name.empty()) continue;
        slots.push_back({{"slot", slot},
                         {"name", jsonText(s.entry.name)},
                         {"kind", s.entry.kind},
                         {"role", slotRole(slot)},
                         {"placeholder", isPlaceholder(slot, s.entry)},
                         {"startOffset", s.entry.startOffset},
                         {"endOffset", s.entry.endOffset},
                         {"storedSize", s.storedSize},
                         {"expandedSize", s.entry.expandedSize},
                         {"compressed", s.entry.compressed}});
    }
    if (view.saverData) {
        const SaverDataView& data = *view.saverData;
        Json& saverData = out["saverData"];
        saverData["dataFileCount"] = data.record.dataFileCount();
        saverData["firstDataFileMode"] = data.record.firstDataFileMode();
        Json& files = saverData["files"] = Json::array();
        for (std::size_t i = 0; i < data.files.size(); ++i) {
            const DataFileView& f = data.files[i];
            Json file = {{"number", i + 1},
                         {"fileType", f.record.fileType},
                         {"name", jsonText(f.record.fileName)},
                         {"dataOffset", f.record.dataOffset}};
            // An entry without a block leaves out the three size keys rather than writing zeros.
            // That covers a copy, an entry with an empty name, and one whose dataOffset lies
            // outside the file.
            if (f.hasBlock) {
                file["fileSize"] = f.block.fileSize;
                file["compressedSize"] = f.block.compressedSize;
                // The header keeps compressed as a number. Comparing it with 0 turns it into a
                // JSON boolean.
                file["compressed"] = f.block.compressed != 0;
            }
            files.push_back(std::move(file));
        }
    }
    Json& problems = out["problems"] = Json::array();
    for (const std::string& problem : view.problems) problems.push_back(jsonText(problem));
    return layOutJson(
        out, {.expandedObjects = {"resources", "header", "saverData"}, .listedArrays = {"slots", "files"}});
}
