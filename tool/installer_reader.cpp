/*
 * Reads a packed installer back into an InstallerView without running it. readInstaller finds
 * INSTALLER_SIZE_IN_BYTES in the stub and decodes the fixed header that follows the program. It
 * then checks each named slot's byte range and expands it as the stub would, and reads the saver
 * data file from that slot's bytes. After that it puts header-level problems first, and checks the
 * package checksum, the bytes after the package and the program's resources, in that order. It
 * returns false only when the size field is missing or no whole header fits; every other defect
 * becomes a line in view.problems. readTail must run after readChecksum, because it takes the
 * package end from the checksum record.
 */
#include "tool/installer_reader.h"

#include <algorithm>

#include "codec/dcl.h"
#include "sys/result_codes.h"
#include "tool/package_checks.h"
#include "tool/package_checksum.h"
#include "tool/pe_patch.h"
#include "tool/pe_resource_section.h"

namespace {

std::string slotLabel(std::size_t slot) {
    return "slot " + std::to_string(slot);
}

// The bytes the stub would extract for an entry, or nullopt with a problem line.
std::optional<std::vector<std::uint8_t>> expandEntry(std::span<const std::uint8_t> file,
                                                     std::size_t slot, const SlotView& view,
                                                     std::vector<std::string>& problems) {
    const std::string label = slotLabel(slot) + " \"" + view.entry.name + "\"";
    // A slot whose range failed the checks in readInstaller already has its problem line. So it
    // yields nothing here, without reporting a second time.
    if (!view.inFile) return std::nullopt;
    // inFile guarantees startOffset is at or after headerEnd and endOffset lies before the end of
    // the file, so these storedSize bytes lie within the file.
    const auto stored = file.subspan(static_cast<std::size_t>(view.entry.startOffset),
                                     static_cast<std::size_t>(view.storedSize));
    // A stored entry is copied out as it is; its expandedSize is not compared with the stored
    // size.
    if (!view.entry.compressed) return std::vector<std::uint8_t>(stored.begin(), stored.end());
    // Checked before the cast below, which would turn a negative expandedSize into a huge size_t.
    if (view.entry.expandedSize < 0) {
        problems.push_back(label + ": expandedSize " + std::to_string(view.entry.expandedSize) +
                           " is negative");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    const auto expected = static_cast<std::size_t>(view.entry.expandedSize);
    // The result counts only if explode reports Ok and the output has exactly expandedSize bytes.
    // A wrong length is reported with the count that came out, and a failing status as corrupt
    // data.
    const dcl::Status status = dcl::explode(stored, out, expected);
    if (status != dcl::Status::Ok || out.size() != expected) {
        problems.push_back(label + ": the imploded bytes do not explode to expandedSize " +
                           std::to_string(expected) +
                           (status == dcl::Status::Ok ? " (got " + std::to_string(out.size()) + ")"
                                                      : " (corrupt data)"));
        return std::nullopt;
    }
    return out;
}

}  // namespace

// Parses an expanded saver data file. It starts with a fixed record of kSaverDataRecordSize bytes,
// followed by a table of kDataFileRecordSize-byte entries. Each entry is either a copy or points
// through dataOffset to a block header that is followed by stored or imploded bytes. Problems go
// to view.problems, and view.saverData is set even when entries have problems, unless the data is
// shorter than the record.
void readSaverDataFile(std::span<const std::uint8_t> data, const InstallerHeader& header,
                       InstallerView& view) {
    auto& problems = view.problems;
    const std::string label =
        slotLabel(kSlotSaverData) + " \"" + header.entries[kSlotSaverData].name + "\"";
    // When the data is shorter than the record, nothing is decoded and view.saverData stays empty,
    // so neither output shows a saver data section.
    if (data.size() < kSaverDataRecordSize) {
        problems.push_back(label + ": the saver data file has " + std::to_string(data.size()) +
                           " bytes, fewer than its 1240-byte record");
        return;
    }
    SaverDataView saver;
    std::copy_n(data.begin(), kSaverDataRecordSize, saver.record.bytes.begin());
    const std::int32_t count = saver.record.dataFileCount();
    // The count itself is judged with the header; read no more than the stub's table holds.
    const std::int64_t readable = std::clamp<std::int64_t>(count, 0, kMaxDataFiles);
    for (std::int64_t i = 0; i < readable; ++i) {
        // Entry i starts right after the record: entry 0 at kSaverDataRecordSize, entry 1 one
        // table entry later, and so on.
        const std::size_t at =
            kSaverDataRecordSize + kDataFileRecordSize * static_cast<std::size_t>(i);
        const std::string fileLabel = label + " data file " + std::to_string(i + 1);
        // The loop stops at the first entry that does not lie wholly inside the data. Entries read
        // before it are kept.
        if (at + kDataFileRecordSize > data.size()) {
            problems.push_back(fileLabel +
                               ": the file table ends early (the stub reports I/O error 100)");
            break;
        }
        DataFileView file;
        file.record = decodeDataFileRecord(data.subspan(at).first<kDataFileRecordSize>());
        const bool copy =
            file.record.fileType == kDataFileTypeCopy ||
            (i == 0 && saver.record.firstDataFileMode() == kFirstDataFileIsPreviewCopy);
        const std::string named = fileLabel + " \"" + file.record.fileName + "\"";
        if (!file.record.fileName.empty()) {
            if (auto problem = dataFileNameProblem(file.record.fileName)) {
                problems.push_back(named + ": the name " + *problem);
            }
        }
        // Checked only for entry 1. A firstDataFileMode of 3 is exempt from the preview name
        // check.
        if (copy && i == 0 && header.entries[kSlotPreview].name != kPreviewMovieName &&
            saver.record.firstDataFileMode() != 3) {
            problems.push_back(named +
                               ": a copy as data file 1 needs slot 3 named \"installer.swf\"");
        }
        // Only a named entry that is not a copy has a block. An unnamed entry stays in the table
        // without one.
        if (!copy && !file.record.fileName.empty()) {
            const auto blockAt = static_cast<std::int64_t>(file.record.dataOffset);
            // The sum is done in 64 bits so dataOffset plus the header size cannot wrap. The whole
            // block header must lie inside the data.
            if (blockAt < 0 || blockAt + static_cast<std::int64_t>(kDataBlockHeaderSize) >
                                   static_cast<std::int64_t>(data.size())) {
                problems.push_back(named + ": dataOffset " + std::to_string(blockAt) +
                                   " is outside the saver data file");
            } else {
                file.hasBlock = true;
                file.block = decodeDataBlockHeader(
                    data.subspan(static_cast<std::size_t>(blockAt)).first<kDataBlockHeaderSize>());
                const std::int64_t bytesAt =
                    blockAt + static_cast<std::int64_t>(kDataBlockHeaderSize);
                const std::int64_t available = static_cast<std::int64_t>(data.size()) - bytesAt;
                const DataBlockHeader& block = file.block;
                // The checks run in order: a negative size, then an empty file (nothing to read),
                // then stored bytes, which need fileSize bytes after the header, then imploded
                // bytes, which need compressedSize bytes that explode to exactly fileSize.
                // Example: in 100 bytes of data, a block header ending at 60 leaves 40 available,
                // so a stored fileSize of 41 is reported.
                if (block.fileSize < 0) {
                    problems.push_back(named + ": fileSize is negative");
                } else if (block.fileSize == 0) {
                    // The stub writes no file; nothing to read.
                } else if (block.compressed == 0) {
                    if (block.fileSize > available) {
                        problems.push_back(
                            named + ": the stored bytes run past the end of the saver data file");
                    }
                } else if (block.compressedSize <= 0 || block.compressedSize > available) {
                    problems.push_back(named + ": compressedSize " +
                                       std::to_string(block.compressedSize) +
                                       " does not fit in the saver data file");
                } else {
                    std::vector<std::uint8_t> out;
                    const auto expected = static_cast<std::size_t>(block.fileSize);
                    const auto status =
                        dcl::explode(data.subspan(static_cast<std::size_t>(bytesAt),
                                                  static_cast<std::size_t>(block.compressedSize)),
                                     out, expected);
                    if (status != dcl::Status::Ok || out.size() != expected) {
                        problems.push_back(named +
                                           ": the imploded bytes do not explode to fileSize " +
                                           std::to_string(expected));
                    }
                }
            }
        }
        // Every entry read is kept, with or without problems, so the outputs number them 1, 2, and
        // so on in table order.
        saver.files.push_back(std::move(file));
    }
    view.saverData = std::move(saver);
}

namespace {

// Writes "0x" followed by eight uppercase hex digits, taking 4 bits at a time from the top nibble
// down. 0xAB gives "0x000000AB".
std::string hex32(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
    return text;
}

// When decodePackageChecksum finds no record, the function returns at once and leaves
// view.checksum untouched.
void readChecksum(std::span<const std::uint8_t> file, std::int64_t headerAt, InstallerView& view) {
    ChecksumView& checksum = view.checksum;
    // This span runs from the header start to the end of the file, so its size is the most bytes a
    // checksum could cover.
    const auto header = file.subspan(static_cast<std::size_t>(headerAt));
    const auto record = decodePackageChecksum(header.first<kInstallerHeaderSize>());
    if (!record) return;
    checksum.recorded = *record;
    const std::string covers =
        "package checksum: covers " + std::to_string(record->coveredLength) + " bytes";
    // A record covering less than the header is rejected, and one covering more than the file
    // holds from the header on means the file was cut short. Only otherwise is the CRC of the
    // first coveredLength bytes from the header start compared with the record. Example: a header
    // at 40960 in a 50000-byte file leaves 9040 bytes, so a coveredLength of 9041 is FileTooShort.
    if (record->coveredLength < kInstallerHeaderSize) {
        checksum.state = ChecksumView::State::CoversTooLittle;
        view.problems.push_back(covers + ", less than the 3152-byte header (the stub reports " +
                                std::to_string(kErrPackageDamaged) + ")");
    } else if (record->coveredLength > header.size()) {
        checksum.state = ChecksumView::State::FileTooShort;
        view.problems.push_back(covers + " but the file has " + std::to_string(header.size()) +
                                " from the header on: it was cut short (the stub reports " +
                                std::to_string(kErrPackageDamaged) + ")");
    } else {
        checksum.computed = packageCrc(header.first(record->coveredLength));
        if (checksum.computed == record->crc) {
            checksum.state = ChecksumView::State::Matches;
        } else {
            checksum.state = ChecksumView::State::Mismatch;
            view.problems.push_back("package checksum: the tool wrote CRC-32C " +
                                    hex32(record->crc) + ", the package now gives " +
                                    hex32(checksum.computed) +
                                    ": it changed after it was built (the stub reports " +
                                    std::to_string(kErrPackageDamaged) + ")");
        }
    }
}

// The bytes after the package must be nothing, or exactly the certificate table of a signature:
// anything else rides along unchecked by the package checksum.
void readTail(std::span<const std::uint8_t> file, std::int64_t headerEnd, InstallerView& view) {
    TailView& tail = view.tail;
    const auto fileSize = static_cast<std::int64_t>(file.size());
    if (view.checksum.state != ChecksumView::State::Absent &&
        view.checksum.recorded.coveredLength >= kInstallerHeaderSize) {
        // With a usable record, the package ends where the checksum's coverage ends, counted from
        // the header start.
        tail.packageEnd = view.installerSize + std::int64_t{view.checksum.recorded.coveredLength};
    } else {
        // Without a usable record, the end is the furthest of the header end and, for each slot
        // lying in the file, one past its inclusive endOffset. Example: a header ending at 44112
        // and a slot ending at 50000 give 50001.
        tail.packageEnd = headerEnd;
        for (const SlotView& slot : view.slots) {
            if (slot.inFile)
                tail.packageEnd = std::max<std::int64_t>(tail.packageEnd, slot.entry.endOffset + 1);
        }
    }
    tail.bytesAfter = fileSize - tail.packageEnd;
    std::string error;
    // If the table cannot be read, signatureRead stays false, every check below is skipped, and
    // the error text is dropped.
    tail.signatureRead = findCertificateTable(file, tail.certificates, error);
    // A negative bytesAfter arises only from a checksum that claims more bytes than the file
    // holds. readChecksum has already reported that case, so no tail check runs.
    if (!tail.signatureRead || tail.bytesAfter < 0) return;
    const CertificateTable& table = tail.certificates;
    const std::string after = std::to_string(tail.bytesAfter) +
                              " bytes after the package (which ends at " +
                              std::to_string(tail.packageEnd) + ")";
    if (!table.present) {
        if (tail.bytesAfter > 0) {
            view.problems.push_back(
                after + " are no certificate table: the package checksum does not cover them");
        }
        return;
    }
    const std::int64_t tableAt = table.fileOffset;
    const std::int64_t tableEnd = tableAt + std::int64_t{table.size};
    const std::string where = "the certificate table at " + std::to_string(tableAt) + " (" +
                              std::to_string(table.size) + " bytes)";
    // paddingZero can start true only when the table begins at or after the package end and within
    // the file. The loop then requires every gap byte before the table to be zero.
    bool paddingZero = tableAt >= tail.packageEnd && tableAt <= fileSize;
    for (std::int64_t at = tail.packageEnd; paddingZero && at < tableAt; ++at) {
        paddingZero = file[static_cast<std::size_t>(at)] == 0;
    }
    if (tableAt < tail.packageEnd) {
        view.problems.push_back("signature: " + where +
                                " begins inside the package, which ends at " +
                                std::to_string(tail.packageEnd));
    } else if (tableAt - tail.packageEnd >= 8 || tableAt % 8 != 0 || !paddingZero) {
        view.problems.push_back(
            "signature: " + where + " does not follow the package (which ends at " +
            std::to_string(tail.packageEnd) + ") after at most 7 zero bytes of alignment");
    } else if (tableEnd != fileSize) {
        view.problems.push_back(
            "signature: " + where + (tableEnd > fileSize ? " runs past" : " ends before") +
            " the end of the file (" + std::to_string(fileSize) + " bytes)" +
            (tableEnd < fileSize ? ": " + std::to_string(fileSize - tableEnd) + " bytes follow it"
                                 : ""));
    } else {
        // This is the only place onlyCertificates is set; signatureLine and installerJson report
        // it.
        tail.onlyCertificates = true;
    }
}

// The program's resources. A program without a resource section (a stub from before it had
// one) is shown as such, not as a problem.
void readResources(std::span<const std::uint8_t> program, InstallerView& view) {
    ProgramResources resources;
    std::string error;
    // An error from readProgramResources is kept for the resources line and is also listed as a
    // problem. A program that reads without error but has no section leaves view.resources not
    // present and adds no problem.
    if (!readProgramResources(program, resources, error)) {
        view.resources.readError = error;
        view.problems.push_back("resources: " + error);
        return;
    }
    if (!resources.present) return;
    view.resources.present = true;
    view.resources.sectionSize = resources.sectionFileSize;
    // readInstallerResources decodes the section's entries into view.resources and may add
    // problems of its own.
    readInstallerResources(resources.entries, view.resources, view.problems);
}

}  // namespace

bool readInstaller(std::span<const std::uint8_t> file, InstallerView& view, std::string& error,
                   const std::function<void(const std::string&)>& progress) {
    // The view is reset first, so nothing from an earlier call survives, including on the false
    // returns below.
    view = InstallerView{};
    view.fileSize = file.size();
    InstallerSizeField field;
    if (!findInstallerSizeField(file, field, error)) return false;
    view.pe32Plus = field.pe32Plus;
    // This value is the program's length, which is also the file offset of the header that follows
    // the program.
    view.installerSize = loadLittleEndian32(file, field.fileOffset);
    const std::int64_t headerAt = view.installerSize;
    const std::int64_t headerEnd = headerAt + static_cast<std::int64_t>(kInstallerHeaderSize);
    // The whole header must fit in the file. Example: an installerSize of 40960 in a 44000-byte
    // file gives a headerEnd of 44112, which is past 44000, so the call returns false.
    if (headerAt < 0 || headerEnd > static_cast<std::int64_t>(file.size())) {
        error = "no package: INSTALLER_SIZE_IN_BYTES is " + std::to_string(view.installerSize) +
                " and the file has " + std::to_string(file.size()) +
                " bytes, so no whole header lies there";
        return false;
    }
    view.header = decodeInstallerHeader(
        file.subspan(static_cast<std::size_t>(headerAt)).first<kInstallerHeaderSize>());

    std::optional<std::vector<std::uint8_t>> saverData;
    for (std::size_t slot = 1; slot < kSlotCount; ++slot) {
        SlotView& slotView = view.slots[slot];
        slotView.entry = view.header.entries[slot];
        const PackageEntry& entry = slotView.entry;
        if (entry.name.empty()) continue;
        const std::string label = slotLabel(slot) + " \"" + entry.name + "\"";
        // endOffset is inclusive, so a slot from 44112 to 44211 stores 100 bytes. The difference
        // is taken in 64 bits so it cannot overflow.
        slotView.storedSize = std::int64_t{entry.endOffset} - entry.startOffset + 1;
        // The range checks stop at the first failure, and only a slot passing all three is marked
        // inFile. Later steps rely on inFile before they index the file.
        if (slotView.storedSize <= 0) {
            view.problems.push_back(label + ": holds no bytes (endOffset " +
                                    std::to_string(entry.endOffset) + " before startOffset " +
                                    std::to_string(entry.startOffset) + ")");
        } else if (entry.startOffset < headerEnd) {
            view.problems.push_back(label + ": startOffset " + std::to_string(entry.startOffset) +
                                    " lies inside the program or the header");
        } else if (entry.endOffset >= static_cast<std::int64_t>(file.size())) {
            view.problems.push_back(label + ": endOffset " + std::to_string(entry.endOffset) +
                                    " lies past the end of the file (" +
                                    std::to_string(file.size()) + " bytes)");
        } else {
            slotView.inFile = true;
        }
        // For an imploded slot, the first two stored bytes are read as the literal mode and a
        // dictionary code. Codes 4, 5 and 6 give 1024, 2048 and 4096 bytes, and any other code
        // gives 0.
        if (slotView.inFile && entry.compressed && slotView.storedSize >= 2) {
            slotView.literalMode = file[static_cast<std::size_t>(entry.startOffset)];
            const int code = file[static_cast<std::size_t>(entry.startOffset) + 1];
            slotView.dictionaryBytes = code >= 4 && code <= 6 ? 64 << code : 0;
        }
        // progress is optional, and an empty std::function is never called.
        if (progress && slotView.inFile) {
            progress("checking slot " + std::to_string(slot) + " " + entry.name);
        }
        // Each named slot is expanded so that bad imploded data is reported, but only the saver
        // data slot's bytes are kept.
        auto bytes = expandEntry(file, slot, slotView, view.problems);
        if (slot == kSlotSaverData) saverData = std::move(bytes);
    }

    // The saver data file is read only if its slot expanded. headerProblems then receives its
    // record, or null when there is none.
    if (saverData) readSaverDataFile(*saverData, view.header, view);
    const SaverDataRecord* record = view.saverData ? &view.saverData->record : nullptr;
    auto more = headerProblems(view.header, record, slotLabel);
    // Header problems are inserted at the front, so they come before the slot and saver data
    // problems already listed.
    view.problems.insert(view.problems.begin(), more.begin(), more.end());
    readChecksum(file, headerAt, view);
    readTail(file, headerEnd, view);
    // Resources are read from the program part only, which is the bytes before the header.
    readResources(file.first(static_cast<std::size_t>(headerAt)), view);
    return true;
}
