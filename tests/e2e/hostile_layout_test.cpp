// Hostile numbers in a package: entry runs that overlap, point past the end of the file or into
// the stub, a saver data file whose counts and sizes are absurd, and destination kinds out of
// range. The package checksum is written again over each, so the stub reaches the case.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/e2e/hostile_case.h"

namespace e2e {
namespace {

// Used to push an entry's offsets to the ends of the 32-bit range.
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

using RunEdit = std::function<void(PackageEntry& entry, const InstallerHeader& header,
                                   const InstallerLayout& layout)>;

// The edit receives a copy of the header taken before it runs, so reading another slot's entry
// sees the built values even while entries[slot] is being written.
HostileCase withRun(std::string id, int slot, RunEdit edit, Expectation expected) {
    HostileCase c;
    c.id = std::move(id);
    c.expected = expected;
    c.package.editHeader = [slot, edit](InstallerHeader& header, const InstallerLayout& layout) {
        const InstallerHeader unchanged = header;
        edit(header.entries[slot], unchanged, layout);
    };
    return c;
}

// The edit changes the saver data file's bytes. The package is then written again around them,
// with its checksum recomputed, as the file's opening comment states.
HostileCase withSaverData(std::string id,
                          std::function<void(std::vector<std::uint8_t>& saverData)> edit,
                          Expectation expected) {
    HostileCase c;
    c.id = std::move(id);
    c.expected = expected;
    c.package.editSaverData = std::move(edit);
    return c;
}

// The stored bytes of the recipe's last data block ("scenes\reef.jpg"), the last bytes of the
// saver data file, counted as reaching `beyond` bytes past its end.
void lastBlockReaching(std::vector<std::uint8_t>& saverData, std::int32_t beyond) {
    // Index 3 is the last of the data file records, the block the comment above names.
    constexpr int kLast = 3;
    const std::int32_t dataAt = dataOffsetOf(saverData, kLast) + kDataBlockHeaderSize;
    // For a 1240-byte file with the block's data starting at 1000 and beyond 1, size is 241: one
    // byte more than the 240 stored.
    const std::int32_t size = static_cast<std::int32_t>(saverData.size()) - dataAt + beyond;
    constexpr std::size_t kCompressed = 16;
    // A nonzero value at offset 16 in the block's header selects the compressed size, otherwise
    // the plain file size is changed. This way the field the stub reads for this block is the one
    // that reaches past the end.
    setBlockField(
        saverData, kLast,
        blockFieldOf(saverData, kLast, kCompressed) != 0 ? kBlockCompressedSize : kBlockFileSize,
        size);
}

std::vector<HostileCase> entryRunCases() {
    return {
        withRun(
            "end_one_past_file", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout& layout) {
                // End offsets are inclusive here (into_stub covers 0 to 99), so fileSize is the
                // first byte past the file.
                e.endOffset = layout.fileSize;
            },
            failsInstall(-30)),
        withRun(
            "start_at_file_end", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout& layout) {
                e.startOffset = layout.fileSize;
                // Start and end both at fileSize describe one byte that lies entirely past the
                // file.
                e.endOffset = layout.fileSize;
            },
            failsInstall(-30)),
        withRun(
            "empty_run", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout&) {
                // With an inclusive end, an end one below the start gives a run of zero bytes.
                e.endOffset = e.startOffset - 1;
            },
            failsInstall(-7)),
        withRun(
            "negative_start", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout&) {
                e.startOffset = -1;
            },
            failsWithSomeCode()),
        withRun(
            "size_overflows", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout&) {
                e.startOffset = kInt32Min;
                // The inclusive size, end minus start plus one, is far beyond what a 32-bit
                // integer holds.
                e.endOffset = kInt32Max;
            },
            failsWithSomeCode()),
        // Bytes of the program itself or of the header are bytes like any other.
        withRun(
            "into_stub", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout&) {
                e.startOffset = 0;
                e.endOffset = 99;
            },
            installs()),
        withRun(
            "over_header", kSlotExtra7,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout& layout) {
                e.startOffset = layout.headerOffset;
                // The run covers exactly the header's bytes, from its first byte to headerOffset
                // plus kInstallerHeaderSize minus one.
                e.endOffset = layout.headerOffset + kInstallerHeaderSize - 1;
            },
            installs()),
        withRun(
            "overlapping_slots", kSlotExtra10,
            [](PackageEntry& e, const InstallerHeader& header, const InstallerLayout&) {
                // Read from the unchanged copy, so slot 10 gets exactly slot 9's run and both
                // slots share the same bytes.
                e.startOffset = header.entries[kSlotExtra9].startOffset;
                e.endOffset = header.entries[kSlotExtra9].endOffset;
            },
            installs()),
        withRun(
            "library_one_past_file", kSlotImplodeLibrary,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout& layout) {
                // The same fault as end_one_past_file, but in the implode library's slot, is
                // expected to end the run at start-up instead of failing the install.
                e.endOffset = layout.fileSize;
            },
            endsAtStartup(-30)),
        withRun(
            "engine_one_past_file", kSlotEngine,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout& layout) {
                e.endOffset = layout.fileSize;
            },
            failsInstall(-30)),
        withRun(
            "saver_data_one_past_file", kSlotSaverData,
            [](PackageEntry& e, const InstallerHeader&, const InstallerLayout& layout) {
                e.endOffset = layout.fileSize;
            },
            failsInstall(-30)),
    };
}

std::vector<HostileCase> saverDataCases() {
    return {
        withSaverData(
            "count_zero", [](auto& data) { setDataFileCount(data, 0); }, installs()),
        // The table's maximum, in a file that holds three records: it ends inside the table.
        withSaverData(
            "count_maximum", [](auto& data) { setDataFileCount(data, 1010); }, failsInstall(100)),
        withSaverData(
            "count_one_past_maximum", [](auto& data) { setDataFileCount(data, 1011); },
            failsInstall(-535)),
        withSaverData(
            "count_int32_max", [](auto& data) { setDataFileCount(data, kInt32Max); },
            failsInstall(-535)),
        withSaverData(
            "count_negative", [](auto& data) { setDataFileCount(data, -1); }, failsInstall(-535)),
        withSaverData(
            "block_one_past_file", [](auto& data) { lastBlockReaching(data, 1); },
            failsInstall(100)),
        withSaverData(
            "block_size_int32_max",
            [](auto& data) {
                // Both size fields are set, so the case reaches the stub whichever field the
                // block's compressed flag selects; the same holds for block_size_negative below.
                setBlockField(data, 3, kBlockFileSize, kInt32Max);
                setBlockField(data, 3, kBlockCompressedSize, kInt32Max);
            },
            failsWithSomeCode()),
        withSaverData(
            "block_size_negative",
            [](auto& data) {
                setBlockField(data, 3, kBlockFileSize, -1);
                setBlockField(data, 3, kBlockCompressedSize, -1);
            },
            failsInstall(-7)),
        withSaverData(
            "data_offset_at_file_end",
            [](auto& data) { setDataOffset(data, 2, static_cast<std::int32_t>(data.size())); },
            failsInstall(100)),
        withSaverData(
            "data_offset_negative", [](auto& data) { setDataOffset(data, 2, -1); },
            failsWithSomeCode()),
    };
}

// Kinds without a destination folder.
std::vector<HostileCase> kindCases() {
    // Slot 7 is given kinds below, just above and far above the valid ones. Slots 1 and 8 show
    // where the same fault is expected to stop the run in those slots.
    return {
        withSlotKind("slot7_minus_1", kSlotExtra7, -1, failsInstall(-534)),
        withSlotKind("slot7_11", kSlotExtra7, 11, failsInstall(-534)),
        withSlotKind("slot7_255", kSlotExtra7, 255, failsInstall(-534)),
        withSlotKind("slot1_0", kSlotImplodeLibrary, 0, endsAtStartup(-534)),
        withSlotKind("slot8_9", kSlotSaverData, 9, failsInstall(-534)),
    };
}

// Each table becomes one suite, with one test per case named by caseName, so a hanging run costs
// only its own test's time.
INSTANTIATE_TEST_SUITE_P(HostileEntryRun, HostilePackageRun, ::testing::ValuesIn(entryRunCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HostileSaverData, HostilePackageRun, ::testing::ValuesIn(saverDataCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HostileKind, HostilePackageRun, ::testing::ValuesIn(kindCases()),
                         caseName);

}  // namespace
}  // namespace e2e
