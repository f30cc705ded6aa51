/*
 * Builds installers from the shared sample manifest on a synthetic PE32+ stub, damages them one
 * way at a time, and checks that readInstaller reports each damage. Each one shows as a problem
 * line, or as a refusal with an error when no package can be found. Damage is made either by
 * decoding the installer header that follows the stub, editing one slot's PackageEntry and
 * encoding it back, or by storing a 32-bit little-endian value at an offset derived from the good
 * installer's view. describeInstaller, installerJson, checksumLine and signatureLine are then
 * checked for hostile names, checksum states and the bytes allowed after the package.
 */
#include <gtest/gtest.h>

#include "tests/tool/synthetic_pe.h"
#include "tests/tool/test_packages.h"
#include "tool/inspect_output.h"
#include "tool/installer_reader.h"

namespace {

std::vector<std::uint8_t> sampleInstaller(const Manifest& manifest = sampleManifest(),
                                          bool check = true) {
    std::vector<std::uint8_t> installer;
    std::string error;
    BuildOptions options;
    // checkPackage is passed through to the build options.
    options.checkPackage = check;
    // A failed build is an EXPECT failure, not a fatal one, so the caller still gets the vector
    // back.
    EXPECT_TRUE(
        buildInstaller(manifest, makeSyntheticPe({.pe32Plus = true}), installer, error, options))
        << error;
    return installer;
}

// Rewrites one slot's entry in a finished installer.
void changeEntry(std::vector<std::uint8_t>& installer, std::size_t slot,
                 const std::function<void(PackageEntry&)>& change) {
    // The header is taken to start right where a synthetic stub ends, since the package is
    // appended to the stub.
    const std::size_t at = makeSyntheticPe().size();
    const auto bytes = std::span(installer).subspan(at).first<kInstallerHeaderSize>();
    InstallerHeader header = decodeInstallerHeader(bytes);
    change(header.entries[slot]);
    // The encoded header goes back through the span into the installer's own bytes; everything
    // outside the header stays as it was.
    encodeInstallerHeader(header, bytes);
}

std::string problemsOf(const std::vector<std::uint8_t>& installer) {
    InstallerView view;
    std::string error;
    EXPECT_TRUE(readInstaller(installer, view, error)) << error;
    std::string text;
    // The problems are joined with newlines so a case can search for a fragment with find.
    for (const auto& problem : view.problems) text += problem + "\n";
    return text;
}

TEST(InstallerReader, AWellMadeInstallerHasNoProblems) {
    const auto installer = sampleInstaller();
    InstallerView view;
    std::string error;
    ASSERT_TRUE(readInstaller(installer, view, error)) << error;
    // The streamed front() is evaluated only when the check fails, and so never on an empty list.
    EXPECT_TRUE(view.problems.empty()) << view.problems.front();
    EXPECT_TRUE(view.pe32Plus);
    // installerSize equals the stub size: the package starts where the stub ends.
    EXPECT_EQ(view.installerSize, static_cast<std::int32_t>(makeSyntheticPe().size()));
    EXPECT_EQ(view.slots[6].entry.name, "sample.scr");
    EXPECT_TRUE(view.slots[6].inFile);
    ASSERT_TRUE(view.saverData);
    ASSERT_EQ(view.saverData->files.size(), 3u);
    // The path keeps its backslash. The size 5000 and the compressed flag come from the sample
    // manifest's second data file.
    EXPECT_EQ(view.saverData->files[1].record.fileName, "pics\\b.txt");
    EXPECT_EQ(view.saverData->files[1].block.fileSize, 5000);
    EXPECT_EQ(view.saverData->files[1].block.compressed, 1);
}

TEST(InstallerReader, FindsWhatTheStubWouldFailOn) {
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"end past the file", [](auto& f) { f.resize(f.size() - 1); },
         "slot 10 \"extra3.txt\": endOffset"},
        {"no bytes",
         [](auto& f) {
             // An end one below the start gives a negative length, which is reported as holding no
             // bytes.
             changeEntry(f, 9, [](PackageEntry& e) { e.endOffset = e.startOffset - 1; });
         },
         "slot 9 \"extra2.txt\": holds no bytes"},
        {"inside the header",
         [](auto& f) { changeEntry(f, 7, [](PackageEntry& e) { e.startOffset = 100; }); },
         "slot 7 \"extra1.txt\": startOffset 100 lies inside the program or the header"},
        {"wrong expanded size",
         [](auto& f) { changeEntry(f, 4, [](PackageEntry& e) { e.expandedSize -= 1; }); },
         "slot 4 \"licence.rtf\": the imploded bytes do not explode to expandedSize 2999"},
        {"imploded library",
         [](auto& f) { changeEntry(f, 1, [](PackageEntry& e) { e.compressed = true; }); },
         "slot 1 \"impborl.dat\": the implode library is imploded"},
        {"unsafe name",
         [](auto& f) { changeEntry(f, 7, [](PackageEntry& e) { e.name = "..\\boot.ini"; }); },
         "slot 7 \"..\\boot.ini\": the name contains a folder separator"},
        {"empty slot", [](auto& f) { changeEntry(f, 10, [](PackageEntry& e) { e.name.clear(); }); },
         "slot 10: is empty, but every install extracts slots 6 to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto installer = sampleInstaller();
        c.damage(installer);
        const std::string problems = problemsOf(installer);
        EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    }
}

TEST(InstallerReader, ChecksTheSaverDataFile) {
    Manifest manifest = sampleManifest();
    // Stored bytes sit in the file as written, starting at the slot's startOffset, so the record
    // fields can be patched in place.
    manifest.slots[8]->storage.storage = Storage::Stored;  // so the test can reach its bytes
    auto installer = sampleInstaller(manifest);
    InstallerView view;
    std::string error;
    ASSERT_TRUE(readInstaller(installer, view, error));
    // dataAt is where slot 8's bytes, and so the saver data record, begin in the file.
    const std::size_t dataAt = static_cast<std::size_t>(view.slots[8].entry.startOffset);

    auto damaged = installer;
    // Data file 3's name becomes absolute; data file 1's block points past the end.
    damaged[dataAt + kSaverDataRecordSize + 2 * kDataFileRecordSize + 2] = '\\';
    // Offset 260 in the first record is the field reported as dataOffset: 0x7FFFFF00 is
    // 2147483392, far past the data.
    storeLittleEndian32(damaged, dataAt + kSaverDataRecordSize + 260, 0x7FFFFF00);
    const std::string problems = problemsOf(damaged);
    EXPECT_NE(problems.find("slot 8 \"sample.dat\" data file 3 \"\\.bin\": the name is absolute"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("data file 1 \"a.bin\": dataOffset 2147483392 is outside"),
              std::string::npos)
        << problems;

    // A count past the table the stub keeps.
    damaged = installer;
    // The field at dataAt + 212 is the one reported as dataFileCount; 1011 is one past the 1010
    // records the stub's table holds.
    storeLittleEndian32(damaged, dataAt + 212, 1011);
    EXPECT_NE(problemsOf(damaged).find("dataFileCount is 1011; it must be 0 to 1010"),
              std::string::npos);
}

// Hostile installers: every damage gives a problem line or a clear error, never a fault (the
// native build runs this under ASan and UBSan).
TEST(InstallerReader, HostileInstallersGiveProblemsNotFaults) {
    Manifest manifest = sampleManifest();
    manifest.slots[8]->storage.storage = Storage::Stored;  // so the cases can reach its bytes
    const auto installer = sampleInstaller(manifest);
    const std::size_t headerAt = makeSyntheticPe().size();
    InstallerView good;
    std::string error;
    ASSERT_TRUE(readInstaller(installer, good, error));
    const std::size_t dataAt = static_cast<std::size_t>(good.slots[8].entry.startOffset);
    const std::size_t table = dataAt + kSaverDataRecordSize;
    const std::size_t sizeField = 0x600;  // the synthetic stub's INSTALLER_SIZE_IN_BYTES
    ASSERT_EQ(good.saverData->files.size(), 3u);
    // These asserts pin which block is stored and which is imploded, so the block offsets below
    // hit the intended kind.
    ASSERT_FALSE(good.saverData->files[0].block.compressed);
    ASSERT_TRUE(good.saverData->files[1].block.compressed);
    const std::size_t blockA = dataAt + good.saverData->files[0].record.dataOffset;
    const std::size_t blockB = dataAt + good.saverData->files[1].record.dataOffset;

    // entry builds a damage that rewrites one slot's header entry; put builds one that stores a
    // 32-bit value at a fixed file offset.
    auto entry = [](std::size_t slot, std::function<void(PackageEntry&)> change) {
        return [slot, change](std::vector<std::uint8_t>& f) { changeEntry(f, slot, change); };
    };
    auto put = [](std::size_t at, std::int32_t value) {
        return [at, value](std::vector<std::uint8_t>& f) { storeLittleEndian32(f, at, value); };
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* expected;  // in the problems, or in the error when readInstaller refuses
    };
    const std::vector<Case> cases = {
        {"size field negative", put(sizeField, -1), "no package: INSTALLER_SIZE_IN_BYTES is -1"},
        {"header one byte short", [&](auto& f) { f.resize(headerAt + kInstallerHeaderSize - 1); },
         "no package"},
        {"size field points at the stub itself", put(sizeField, 0), ""},
        {"start at the lowest offset, end at the highest",
         entry(7, [](PackageEntry& e) { e.startOffset = INT32_MIN, e.endOffset = INT32_MAX; }),
         "slot 7 \"extra1.txt\": startOffset -2147483648 lies inside"},
        {"both offsets at the highest",
         entry(7, [](PackageEntry& e) { e.startOffset = INT32_MAX, e.endOffset = INT32_MAX; }),
         "slot 7 \"extra1.txt\": endOffset 2147483647 lies past the end"},
        {"imploded, huge expandedSize",
         entry(4, [](PackageEntry& e) { e.expandedSize = INT32_MAX; }),
         "slot 4 \"licence.rtf\": the imploded bytes do not explode"},
        {"imploded, negative expandedSize",
         entry(4, [](PackageEntry& e) { e.expandedSize = INT32_MIN; }), "is negative"},
        {"stored bytes claimed imploded", entry(7, [](PackageEntry& e) { e.compressed = true; }),
         "slot 7 \"extra1.txt\": the imploded bytes do not explode"},
        {"name of control bytes and quotes",
         entry(9, [](PackageEntry& e) { e.name = std::string("\"\x01\x1b\\\x7f\x81\0", 7); }),
         "the name contains"},
        {"dataFileCount huge", put(dataAt + 212, INT32_MAX),
         "dataFileCount is 2147483647; it must be 0 to 1010"},
        {"dataFileCount lowest", put(dataAt + 212, INT32_MIN),
         "dataFileCount is -2147483648; it must be 0 to 1010"},
        {"dataOffset negative", put(table + 260, -44), "dataOffset -44 is outside"},
        {"dataOffset near the top", put(table + 260, INT32_MAX - 10), "is outside"},
        {"stored block, fileSize huge", put(blockA + 8, INT32_MAX),
         "data file 1 \"a.bin\": the stored bytes run past the end"},
        {"stored block, fileSize negative", put(blockA + 8, -5), "fileSize is negative"},
        {"imploded block, compressedSize huge", put(blockB + 12, INT32_MAX),
         "data file 2 \"pics\\b.txt\": compressedSize 2147483647 does not fit"},
        {"imploded block, compressedSize negative", put(blockB + 12, -1),
         "compressedSize -1 does not fit"},
        {"imploded block, fileSize huge", put(blockB + 8, INT32_MAX),
         "the imploded bytes do not explode to fileSize 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto damaged = installer;
        c.damage(damaged);
        InstallerView view;
        std::string text;
        // On success the view also goes through both printers, so a field that survives reading is
        // exercised by the text and JSON output as well.
        if (readInstaller(damaged, view, error)) {
            for (const auto& problem : view.problems) text += problem + "\n";
            describeInstaller(view);
            installerJson(view);
        } else {
            // When readInstaller refuses, its error is the text searched.
            text = error;
        }
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

// A name is the package's, not ours: a NUL in it must not end the printed text early, an ESC
// must not reach the terminal, and JSON escapes them.
TEST(InstallerReader, InspectShowsHostileNamesWhole) {
    auto installer = sampleInstaller();
    // The length 5 keeps the NUL so the printing code sees all five bytes.
    changeEntry(installer, 9, [](PackageEntry& e) { e.name = std::string("a\0\x1b\xE9\"", 5); });
    InstallerView view;
    std::string error;
    ASSERT_TRUE(readInstaller(installer, view, error)) << error;
    const std::string text = describeInstaller(view);
    // The NUL and ESC must not appear raw; they are shown as \x00 and \x1B.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_NE(text.find("  9     a\\x00\\x1B\xC3\xA9\""), std::string::npos) << text;
    // The next slot's row still prints, which shows the NUL did not end the text.
    EXPECT_NE(text.find("  10    extra3.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("slot 9 \"a\\x00\\x1B\xC3\xA9\"\": the name contains"), std::string::npos)
        << text;
    // Tab and DEL become hex escapes, while the high byte is converted to a three-byte sequence
    // rather than escaped.
    EXPECT_EQ(printableText(std::string("\t\x7f\x80", 3)), "\\x09\\x7F\xE2\x82\xAC");

    const std::string json = installerJson(view);
    EXPECT_NE(json.find("\"name\": \"a\\u0000\\u001b\xC3\xA9\\\"\""), std::string::npos) << json;
}

TEST(InstallerReader, NoPackageIsAnError) {
    InstallerView view;
    std::string error;
    // The unpatched stub keeps 2147483647 (INT32_MAX) in the size field, which means no package.
    EXPECT_FALSE(readInstaller(makeSyntheticPe(), view, error));  // unpatched stub alone
    EXPECT_NE(error.find("no package: INSTALLER_SIZE_IN_BYTES is 2147483647"), std::string::npos)
        << error;
    auto cut = sampleInstaller();
    // Keeping only 100 bytes after the stub leaves the header incomplete, so reading is refused.
    cut.resize(makeSyntheticPe().size() + 100);
    EXPECT_FALSE(readInstaller(cut, view, error));
}

TEST(InstallerReader, InspectShowsTheFields) {
    const auto installer = sampleInstaller();
    InstallerView view;
    std::string error;
    ASSERT_TRUE(readInstaller(installer, view, error));
    const std::string text = describeInstaller(view);
    EXPECT_NE(text.find("  saverName: \"Sample Saver\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  installMode: 1 (bitmap picture preview)\n"), std::string::npos);
    EXPECT_NE(text.find("the screen saver engine"), std::string::npos);
    EXPECT_NE(text.find("pics\\b.txt"), std::string::npos);
    // The "problems:" section is printed only when there are problems.
    EXPECT_EQ(text.find("problems:"), std::string::npos);

    const std::string json = installerJson(view);
    EXPECT_NE(json.find("\"saverName\": \"Sample Saver\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"slot\": 6, \"name\": \"sample.scr\", \"kind\": 2, \"role\": \"the "
                        "screen saver engine\""),
              std::string::npos)
        << json;
    // The path's backslash appears doubled in the JSON text.
    EXPECT_NE(json.find("\"name\": \"pics\\\\b.txt\""), std::string::npos) << json;  // escaped
    EXPECT_NE(json.find("\"problems\": []"), std::string::npos);
}

InstallerView viewOf(const std::vector<std::uint8_t>& installer) {
    InstallerView view;
    std::string error;
    EXPECT_TRUE(readInstaller(installer, view, error)) << error;
    return view;
}

TEST(InstallerReader, RecomputesThePackageChecksum) {
    const std::vector<std::uint8_t> good = sampleInstaller();
    const std::size_t headerAt = makeSyntheticPe({.pe32Plus = true}).size();
    auto flipped = good;
    // Flipping the top bit of the last byte keeps the length, so only the checksum value differs.
    flipped[good.size() - 1] ^= 0x80;  // the last byte of the last entry
    auto cut = good;
    cut.pop_back();
    auto small = good;  // a record that covers only part of the header
    // A record with a covered length of 100 is shorter than the header, which the reader reports
    // separately from a mismatch.
    encodePackageChecksum({0, 100},
                          std::span(small).subspan(headerAt).first<kInstallerHeaderSize>());
    std::vector<std::uint8_t> plain;
    std::string error;
    BuildOptions without;
    // Without a record the state is Absent, and that alone is no problem.
    without.writeChecksum = false;
    ASSERT_TRUE(buildInstaller(sampleManifest(), makeSyntheticPe({.pe32Plus = true}), plain, error,
                               without));
    const struct {
        const char* what;
        const std::vector<std::uint8_t>& file;
        ChecksumView::State state;
        const char* line;
        // An empty fragment means the view must have no problems at all, not merely none about the
        // checksum.
        const char* problem;  // "" for none about the checksum
    } cases[] = {
        {"intact", good, ChecksumView::State::Matches, ", matches", ""},
        {"a flipped byte", flipped, ChecksumView::State::Mismatch,
         "does not match (the package gives 0x", "package checksum: the tool wrote CRC-32C 0x"},
        {"one byte cut off", cut, ChecksumView::State::FileTooShort,
         "does not match (the file is shorter)", "it was cut short (the stub reports -550)"},
        {"a record covering 100 bytes", small, ChecksumView::State::CoversTooLittle,
         "does not match (it covers less than the header)", "less than the 3152-byte header"},
        {"no record", plain, ChecksumView::State::Absent, "checksum: none", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const InstallerView view = viewOf(c.file);
        EXPECT_EQ(view.checksum.state, c.state);
        EXPECT_NE(checksumLine(view).find(c.line), std::string::npos) << checksumLine(view);
        std::string problems;
        for (const auto& problem : view.problems) problems += problem + "\n";
        if (*c.problem != '\0') {
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        } else {
            EXPECT_EQ(problems, "");
        }
    }
    const InstallerView intact = viewOf(good);
    // The recorded coverage runs from the header start to the file's end: the whole file minus the
    // stub.
    EXPECT_EQ(intact.checksum.recorded.coveredLength, good.size() - headerAt);
    // ", matches" is 9 characters, so finding it at size - 9 proves the line ends with it.
    EXPECT_EQ(checksumLine(intact).rfind(", matches"), checksumLine(intact).size() - 9);
}

// A finished installer signed as a signing tool does it: certificate directory (data directory
// 4 of the PE32+ optional header) set, the table appended after zero padding to 8 bytes.
std::vector<std::uint8_t> signedLike(std::vector<std::uint8_t> installer, std::size_t tableSize,
                                     std::size_t extraPadding = 0) {
    // The PE signature is taken to be at 0x80; after its 4 bytes and the 20-byte file header the
    // optional header begins.
    const std::size_t optionalAt = 0x80 + 4 + 20;
    storeLittleEndian32(installer, optionalAt + 108, 16);  // NumberOfRvaAndSizes
    // The size is rounded up to a multiple of 8 and zero-filled, for example 1003 to 1008, plus
    // extraPadding more zeros.
    installer.resize((installer.size() + 7) / 8 * 8 + extraPadding, 0);
    // Data directories start at 112 in the PE32+ optional header, 8 bytes each. Entry 4 gets the
    // table's file offset (the padded size), then its length.
    storeLittleEndian32(installer, optionalAt + 112 + 4 * 8,
                        static_cast<std::int32_t>(installer.size()));
    storeLittleEndian32(installer, optionalAt + 112 + 4 * 8 + 4,
                        static_cast<std::int32_t>(tableSize));
    // The table's contents are filler; only its place and size are checked.
    installer.resize(installer.size() + tableSize, 0x30);
    return installer;
}

TEST(InstallerReader, OnlyACertificateTableMayFollowThePackage) {
    // A package that does not end on 8 bytes, so that signing pads it.
    Manifest manifest = sampleManifest();
    // A 10-byte last file leaves the package off an 8-byte boundary, as the assert below confirms.
    manifest.slots[10]->bytes = bytesOf("odd-sized!");
    const std::vector<std::uint8_t> built = sampleInstaller(manifest);
    ASSERT_NE(built.size() % 8, 0u);
    const auto padded = signedLike(built, 1480);
    auto appended = padded;
    appended.push_back(0);
    auto dirtyPadding = padded;
    // built.size() indexes the first padding byte, which exists because built is not a multiple of
    // 8.
    dirtyPadding[built.size()] = 1;
    auto unsignedTail = built;
    unsignedTail.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* line;
        const char* problem;
    } cases[] = {
        {"signed", padded, ", the only bytes after the package", ""},
        {"a byte appended after signing", appended, ", not the only bytes after the package",
         "1 bytes follow it"},
        {"a padding byte that is not zero", dirtyPadding, ", not the only bytes",
         "after at most 7 zero bytes of alignment"},
        {"8 bytes of padding", signedLike(built, 1480, 8), ", not the only bytes",
         "after at most 7 zero bytes of alignment"},
        {"a table running past the end",
         [&] {
             auto f = padded;
             // Dropping one byte leaves the declared table running past the end of the file.
             f.pop_back();
             return f;
         }(),
         ", not the only bytes", "runs past the end of the file"},
        {"unsigned with a byte after the package", unsignedTail,
         "signature: none; 1 other bytes after the package", "are no certificate table"},
        {"unsigned", built, "signature: none", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const InstallerView view = viewOf(c.file);
        // The checksum covers only the package, so bytes after it leave the state as Matches.
        EXPECT_EQ(view.checksum.state, ChecksumView::State::Matches);  // signing leaves it valid
        EXPECT_NE(signatureLine(view).find(c.line), std::string::npos) << signatureLine(view);
        std::string problems;
        for (const auto& problem : view.problems) problems += problem + "\n";
        if (*c.problem != '\0') {
            EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
        } else {
            EXPECT_EQ(problems, "");
        }
    }
}

}  // namespace
