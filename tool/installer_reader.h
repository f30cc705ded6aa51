// Reading a finished installer the way the stub does: INSTALLER_SIZE_IN_BYTES from the program,
// the header there, each slot's bytes, and the saver data file in slot 8. Every problem the
// stub would fail on is collected; nothing is assumed to be well-formed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "package/package_format.h"
#include "tool/installer_resources.h"
#include "tool/pe_certificate.h"

struct SlotView {
    PackageEntry entry;
    std::int64_t storedSize = 0;  // endOffset - startOffset + 1, without overflow
    bool inFile = false;          // the stored bytes lie after the header, inside the file
    int literalMode = -1;         // imploded entries: the stream's first two bytes
    int dictionaryBytes = 0;
};

struct DataFileView {
    DataFileRecord record;
    bool hasBlock = false;  // not a copy record and the block header lies inside the file
    DataBlockHeader block;
};

struct SaverDataView {
    SaverDataRecord record;
    std::vector<DataFileView> files;  // the table as far as it could be read
};

// The package checksum in slot 0, recomputed over the file.
struct ChecksumView {
    enum class State {
        Absent,           // no record: a package from another or an older tool
        Matches,          // the covered bytes give the recorded CRC-32C
        Mismatch,         // they give another (computed)
        FileTooShort,     // the file ends before the covered length
        CoversTooLittle,  // the record covers less than the header that holds it
    };
    State state = State::Absent;
    PackageChecksum recorded;
    std::uint32_t computed = 0;  // Matches and Mismatch
};

// What follows the package: nothing, or (in a signed installer) the certificate table.
struct TailView {
    std::int64_t packageEnd = 0;  // file offset just past the package: its covered length, or
                                  // without a checksum the end of the last entry in the file
    std::int64_t bytesAfter = 0;  // file size - packageEnd (negative: cut short)
    bool signatureRead = false;   // the PE certificate directory could be read
    CertificateTable certificates;
    bool onlyCertificates = false;  // signed, and the bytes after the package are the table
                                    // (after at most 7 zero bytes aligning it to 8)
};

struct InstallerView {
    std::size_t fileSize = 0;
    std::int32_t installerSize = 0;
    bool pe32Plus = false;
    InstallerHeader header;
    std::array<SlotView, kSlotCount> slots{};
    std::optional<SaverDataView> saverData;
    ChecksumView checksum;
    TailView tail;
    ResourcesView resources;            // the program's icon, version and manifest
    std::vector<std::string> problems;  // one line each; empty when the stub would manage
};

// False only when there is no package to read (not a stub, or no header at
// INSTALLER_SIZE_IN_BYTES); everything else becomes a problem line.
bool readInstaller(std::span<const std::uint8_t> file, InstallerView& view, std::string& error,
                   const std::function<void(const std::string&)>& progress = {});

// The saver data file part of readInstaller, for a slot 8 file already in memory: fills
// view.saverData and adds problem lines to view.problems. header gives slot 3's name.
void readSaverDataFile(std::span<const std::uint8_t> data, const InstallerHeader& header,
                       InstallerView& view);
