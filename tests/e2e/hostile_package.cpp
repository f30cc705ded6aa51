/*
 * Builds an installer from a recipe with the tool's library, its package checks off, then applies
 * a case's edits in a fixed order: saver data bytes before the build, the decoded header next, raw
 * header bytes after that, and the package checksum last over the result. The other helpers edit
 * data file records inside a saver data file by byte offset. Records follow the saver data record,
 * numbered from 1, and each record's data offset points at its data block header.
 */
#include "tests/e2e/hostile_package.h"

#include <algorithm>
#include <span>

#include "tool/package_builder.h"
#include "tool/package_checksum.h"

namespace e2e {
namespace {

// A record's name field starts 2 bytes into the record.
constexpr std::size_t kRecordNameAt = 2;
constexpr std::size_t kRecordNameFieldSize = 256 + 2;  // the name and the padding after it
// The name field with its padding ends at 2 + 258 = 260, where the data offset field begins.
constexpr std::size_t kRecordDataOffsetAt = 260;
constexpr std::size_t kDataFileCountAt = 212;

// For number 1 this is kSaverDataRecordSize; each later number adds one kDataFileRecordSize.
std::size_t recordAt(int number) {
    return kSaverDataRecordSize + kDataFileRecordSize * static_cast<std::size_t>(number - 1);
}

// The saver data must hold the whole record, because first<> needs kDataFileRecordSize bytes past
// recordAt(number).
std::span<std::uint8_t, kDataFileRecordSize> recordBytes(std::vector<std::uint8_t>& saverData,
                                                         int number) {
    return std::span(saverData).subspan(recordAt(number)).first<kDataFileRecordSize>();
}

}  // namespace

std::vector<std::uint8_t> buildHostileInstaller(const HostilePackage& package, std::string& error) {
    Manifest manifest = manifestOf(package.recipe);
    // This runs before the build, so the edited bytes are what the builder packs into slot 8; the
    // recipe must therefore have a saver data slot.
    if (package.editSaverData) package.editSaverData(manifest.slots[kSlotSaverData]->bytes);

    BuildOptions options;
    options.checkPackage = false;  // the tool refuses most of what these packages say
    const std::vector<std::uint8_t> stub = stubBytes();
    std::vector<std::uint8_t> installer;
    // On refusal the result is empty and error holds the tool's message.
    if (!buildInstaller(manifest, stub, installer, error, options)) return {};

    // The package starts where the stub ends, and its header comes first.
    const auto packageBytes = std::span(installer).subspan(stub.size());
    const MutableHeaderBytes header = packageBytes.first<kInstallerHeaderSize>();
    if (package.editHeader) {
        InstallerHeader decoded = decodeInstallerHeader(header);
        // The header offset is the stub's size and the file size is the whole installer's, for
        // edits that point at parts of the file.
        const InstallerLayout layout{static_cast<std::int32_t>(stub.size()),
                                     static_cast<std::int32_t>(installer.size())};
        package.editHeader(decoded, layout);
        encodeInstallerHeader(decoded, header);
    }
    // Raw edits come after re-encoding so that encoding cannot overwrite them.
    if (package.editHeaderBytes) package.editHeaderBytes(header);
    // Last, over every byte as the stub will read it, as the tool does.
    stampPackageChecksum(packageBytes);
    return installer;
}

InstallerHeader headerOf(const std::vector<std::uint8_t>& installer) {
    // This assumes the installer was built with the same stub, so the header sits at its size.
    const std::size_t at = stubBytes().size();
    return decodeInstallerHeader(std::span(installer).subspan(at).first<kInstallerHeaderSize>());
}

void setDataFileName(std::vector<std::uint8_t>& saverData, int number, const std::string& name) {
    const auto bytes = recordBytes(saverData, number);
    DataFileRecord record = decodeDataFileRecord(bytes);
    record.fileName = name;
    encodeDataFileRecord(record, bytes);
}

void setDataFileNameBytes(std::vector<std::uint8_t>& saverData, int number,
                          const std::string& bytes) {
    const auto field = recordBytes(saverData, number).subspan(kRecordNameAt);
    // The whole 258-byte field is zeroed first, so a shorter string is followed by NULs; a longer
    // one is cut at 258 bytes, and exactly 258 bytes leave no NUL at all.
    std::fill_n(field.begin(), kRecordNameFieldSize, std::uint8_t{0});
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordNameFieldSize), field.begin());
}

void setDataFileCount(std::vector<std::uint8_t>& saverData, std::int32_t count) {
    // The count is a little-endian 32-bit value at byte 212 of the saver data file.
    storeLittleEndian32(saverData, kDataFileCountAt, count);
}

std::int32_t dataOffsetOf(const std::vector<std::uint8_t>& saverData, int number) {
    return loadLittleEndian32(saverData, recordAt(number) + kRecordDataOffsetAt);
}

void setDataOffset(std::vector<std::uint8_t>& saverData, int number, std::int32_t offset) {
    storeLittleEndian32(saverData, recordAt(number) + kRecordDataOffsetAt, offset);
}

std::int32_t blockFieldOf(const std::vector<std::uint8_t>& saverData, int number,
                          std::size_t field) {
    // The record's data offset is used as a position in the same saver data buffer, and field is
    // added to it; field 8, for example, reads the block's fileSize.
    return loadLittleEndian32(saverData,
                              static_cast<std::size_t>(dataOffsetOf(saverData, number)) + field);
}

void setBlockField(std::vector<std::uint8_t>& saverData, int number, std::size_t field,
                   std::int32_t value) {
    storeLittleEndian32(saverData,
                        static_cast<std::size_t>(dataOffsetOf(saverData, number)) + field, value);
}

}  // namespace e2e
