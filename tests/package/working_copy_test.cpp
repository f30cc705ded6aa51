/*
 * Tests how the installer's working copy is made and read. makeWorkingCopy copies the installer
 * into the work folder. readInstallerHeader opens that copy, decodes its header, checks the
 * package checksum when one is stamped, and extracts the implode library as impborl.dll.
 * setSaverPaths, checkSaverName and checkSaverDataFileName derive and vet the paths that later
 * steps use. Each failure path is checked for its result code and for the single message box it
 * shows, whose text comes from installErrorText. A stamped package is read as intact only after
 * copyInstaller has made it; written straight to the working copy, it is refused as damaged.
 */
#include "package/working_copy.h"

#include <gtest/gtest.h>

#include "package_test_support.h"
#include "sys/message_catalogue.h"
#include "sys/win_handle.h"
#include "tool/package_checksum.h"

namespace {

class WorkingCopy : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        // Every package here starts with WorkingCopyBuilder's program bytes, so the running
        // installer's size is set to that count. This makes readInstallerHeader look for the
        // header right after those bytes, as the short-package cases rely on.
        setRunningInstallerSize(static_cast<std::int32_t>(WorkingCopyBuilder().programSize()));
    }
    void writeWorkingCopy(const Bytes& bytes) { writeFile(run_.workingCopy, bytes); }
    // As the start-up makes it: copied from the installer, which checks the package.
    void copyInstaller(const Bytes& bytes) {
        run_.installerPath = root_ + "installer.exe";
        writeFile(run_.installerPath, bytes);
        // An ASSERT inside a void helper ends only this helper, so the calling test still runs on
        // and its later expectations show the failed copy.
        ASSERT_EQ(makeWorkingCopy(run_), kOk);
    }

    // The files in WorkDir, by name.
    std::vector<std::string> workDirFiles() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // The search pattern is workDir plus "*", so workDir must end in a backslash; a missing
        // folder gives INVALID_HANDLE_VALUE and an empty list.
        HANDLE search = FindFirstFileA((run_.folders.workDir + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = found.cFileName;
            // The search also returns the folder itself and its parent, which are not files of
            // WorkDir.
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

// A package with the implode library and a saver data file, as the tool ends it: with its
// checksum in slot 0 when stamped.
Bytes packageWithTwoEntries(bool stamped, std::size_t* secondEntryAt = nullptr) {
    // Slot 1 gets 3000 bytes and slot 8 gets 70000, so an offset of 30000 into slot 8 still lands
    // inside its data.
    WorkingCopyBuilder builder;
    builder.add(1, "impborl.dat", 4, patternBytes(3000, 7));
    const PackageEntry& data = builder.add(8, "saver.dat", 7, patternBytes(70000, 9));
    // startOffset counts from the start of the whole file, program bytes included, so the damage
    // tests can index the returned bytes with it directly.
    if (secondEntryAt != nullptr) *secondEntryAt = static_cast<std::size_t>(data.startOffset);
    Bytes bytes = builder.bytes();
    // Only the part after the program bytes is stamped, so the checksum covers header and entries
    // but not the program.
    if (stamped) stampPackageChecksum(std::span(bytes).subspan(builder.programSize()));
    return bytes;
}

TEST_F(WorkingCopy, PathsComeFromTheFolders) {
    RunState run;
    run.folders.workDir = "C:\\work\\";
    // With no installer path set, setInstallerPaths takes the running module's own file name, and
    // the working copy becomes workDir plus temp.dat.
    setInstallerPaths(run);
    EXPECT_EQ(run.workingCopy, "C:\\work\\temp.dat");
    char self[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    EXPECT_EQ(run.installerPath, self);

    // A path that is already set is kept as it stands.
    run.installerPath = "D:\\given.exe";
    setInstallerPaths(run);
    EXPECT_EQ(run.installerPath, "D:\\given.exe");
}

TEST_F(WorkingCopy, CopiesTheInstallerOverAnOldCopy) {
    run_.installerPath = root_ + "installer.exe";
    writeFile(run_.installerPath, patternBytes(5000));
    writeWorkingCopy(bytesOf("old"));
    // The old copy is made read-only, yet makeWorkingCopy still has to replace it and succeed.
    SetFileAttributesA(run_.workingCopy.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(makeWorkingCopy(run_), kOk);
    EXPECT_EQ(readFile(run_.workingCopy), patternBytes(5000));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WorkingCopy, AnOldCopyInUseGivesTheWorkingCopyMessageAndTheRealCode) {
    run_.installerPath = root_ + "installer.exe";
    writeFile(run_.installerPath, patternBytes(100));
    writeWorkingCopy(bytesOf("old"));
    // Share mode 0 keeps any other open, overwrite or delete of the old copy from succeeding while
    // held is alive.
    UniqueFile held(CreateFileA(run_.workingCopy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held.valid());
    // The returned code is the file-in-use one, while the box names the working-copy failure with
    // the copy's path.
    EXPECT_EQ(makeWorkingCopy(run_), kErrFileInUse);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(kErrWorkingCopy, run_.workingCopy));
}

TEST_F(WorkingCopy, AMissingInstallerGivesTheSystemsCopyError) {
    run_.installerPath = root_ + "absent.exe";
    // The system's own error from the failed copy is passed back unchanged, not mapped to a code
    // of the installer's own.
    EXPECT_EQ(makeWorkingCopy(run_), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(kErrWorkingCopy, run_.workingCopy));
}

TEST_F(WorkingCopy, ReadsTheHeaderAndExtractsTheImplodeLibrary) {
    WorkingCopyBuilder builder;
    // Set only to see it come back through readInstallerHeader into run_.header.
    builder.header.installMode = 8;
    builder.header.saverName = {'A', 'q', 'u', 'a'};
    // Slot 1's entry named impborl.dat is written out under the name impborl.dll in workDir.
    builder.add(1, "impborl.dat", 4, bytesOf("library bytes"));
    builder.add(8, "saver.dat", 7, bytesOf("data"));
    writeWorkingCopy(builder.bytes());

    EXPECT_EQ(readInstallerHeader(run_), kOk);
    EXPECT_EQ(run_.header.installMode, 8);
    EXPECT_EQ(run_.header.entries[1].name, "impborl.dat");
    EXPECT_EQ(readFile(run_.folders.workDir + "impborl.dll"), bytesOf("library bytes"));
    EXPECT_TRUE(progress_.statuses.empty());
    EXPECT_EQ(progress_.steps, 0);

    // setSaverPaths builds the saver folder from vendorDataDir, the saver name and a backslash,
    // and the data file path from slot 8's name inside workDir.
    setSaverPaths(run_);
    EXPECT_EQ(run_.saverName, "Aqua");
    EXPECT_EQ(run_.saverDataDir, run_.folders.vendorDataDir + "Aqua\\");
    EXPECT_EQ(run_.saverDataFilePath, run_.folders.workDir + "saver.dat");
}

TEST_F(WorkingCopy, SaverNamesThatAreNoPlainFolderNameAreRefused) {
    // Every name here is refused: empty, dot-only or dot-and-space names, names with separators or
    // colons, and reserved device names in any case, also with a trailing space, dot or extension.
    for (const char* name : {"", "..", ". .", "..\\..\\Windows", "a/b", "C:x", "NUL", "com1",
                             "Lpt9 .x", "aux.", "x:y"}) {
        SCOPED_TRACE(name);
        boxes().clear();
        run_.saverName = name;
        EXPECT_EQ(checkSaverName(run_), kErrUnsafeName);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, installErrorText(kErrUnsafeName, name));
    }
    boxes().clear();
    // Spaces inside an otherwise plain name are accepted.
    run_.saverName = "Aquarium Screen Saver";
    EXPECT_EQ(checkSaverName(run_), kOk);
    EXPECT_TRUE(boxes().empty());
}

// Slot 8's name is checked like every entry name before any use: only a bare file name gives
// saverDataFilePath, which every install attempt deletes; an empty slot is the install's to
// report (-531).
TEST_F(WorkingCopy, SaverDataFileNamesAreCheckedBeforeAnyUse) {
    const struct {
        const char* name;
        ResultCode result;
        bool pathMade;
    } cases[] = {
        {"saver.dat", kOk, true},
        {"CONSOLE.dat", kOk, true},
        {"", kOk, false},
        {"..\\..\\..\\..\\Documents\\x.doc", kErrUnsafeName, false},
        {"..", kErrUnsafeName, false},
        {"sub/saver.dat", kErrUnsafeName, false},
        {"C:\\x.doc", kErrUnsafeName, false},
        {"saver.dat:stream", kErrUnsafeName, false},
        {"nul", kErrUnsafeName, false},
        {"Com1.dat", kErrUnsafeName, false},
        {"LPT9 .dat", kErrUnsafeName, false},
    };
    // CONSOLE.dat passes while nul and Com1.dat fail, so only names that are a reserved device
    // name, with or without an extension, are refused, not names that merely begin with one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        run_.header.entries[kSlotSaverData].name = c.name;
        setSaverPaths(run_);
        // For a refused name the expected path is empty, so a path left over from the previous
        // case would fail here.
        EXPECT_EQ(run_.saverDataFilePath,
                  c.pathMade ? run_.folders.workDir + c.name : std::string());
        EXPECT_EQ(checkSaverDataFileName(run_), c.result);
        if (c.result == kOk) {
            EXPECT_TRUE(boxes().empty());
        } else {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].text, installErrorText(kErrUnsafeName, c.name));
        }
    }
}

TEST_F(WorkingCopy, ShortOrMissingPackages) {
    WorkingCopyBuilder builder;
    builder.add(1, "impborl.dat", 4, bytesOf("library bytes"));
    const Bytes whole = builder.bytes();
    // Each size cuts the file before the header's last byte: the program alone, 1000 bytes into
    // the header, and one byte short of kInstallerHeaderSize.
    const struct {
        const char* what;
        std::size_t size;
        ResultCode result;
    } cases[] = {
        {"the program alone", builder.programSize(), kErrShortHeader},
        {"cut inside the header", builder.programSize() + 1000, kErrShortHeader},
        {"one byte short of the header", builder.programSize() + kInstallerHeaderSize - 1,
         kErrShortHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes().clear();
        // Keeps only the first c.size bytes of the full file, so the entry data after the header
        // is never present.
        writeWorkingCopy(Bytes(whole.begin(), whole.begin() + c.size));
        EXPECT_EQ(readInstallerHeader(run_), c.result);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, installErrorText(c.result, run_.workingCopy));
        // The file was closed: it can be deleted at once.
        EXPECT_TRUE(DeleteFileA(run_.workingCopy.c_str()));
    }
}

TEST_F(WorkingCopy, AnEmptyImplodeLibrarySlotEndsWithEmptySlot) {
    // A builder with no entries leaves slot 1 empty, so there is no implode library to extract.
    writeWorkingCopy(WorkingCopyBuilder().bytes());
    EXPECT_EQ(readInstallerHeader(run_), kErrEmptySlot);
    // Deleting at once shows that the file was also closed on this failure.
    EXPECT_TRUE(DeleteFileA(run_.workingCopy.c_str()));
}

TEST_F(WorkingCopy, AWorkingCopyThatCannotBeOpenedIsReportedWithItsPath) {
    // This test writes no working copy, so opening it fails, and the system's code is both
    // returned and shown with the copy's path.
    EXPECT_EQ(readInstallerHeader(run_), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, installErrorText(ERROR_FILE_NOT_FOUND, run_.workingCopy));
}

TEST_F(WorkingCopy, APackageWithItsChecksumIntactExtractsTheImplodeLibrary) {
    // Bytes after the package, as signing appends its certificate table, are not covered.
    for (std::size_t appended : {0, 1500}) {
        SCOPED_TRACE(appended);
        Bytes bytes = packageWithTwoEntries(true);
        // With 1500 extra bytes the file is longer than what was stamped, so the check must stop
        // at the covered length recorded in the package.
        bytes.insert(bytes.end(), appended, 0x30);
        copyInstaller(bytes);
        EXPECT_EQ(readInstallerHeader(run_), kOk);
        EXPECT_EQ(readFile(run_.folders.workDir + "impborl.dll"), patternBytes(3000, 7));
        EXPECT_TRUE(boxes().empty());
        // Removed so that the next pass must write impborl.dll anew for readFile to find it.
        DeleteFileA((run_.folders.workDir + "impborl.dll").c_str());
    }
}

TEST_F(WorkingCopy, ADamagedPackageIsReportedAndNothingIsExtracted) {
    std::size_t secondEntryAt = 0;
    const Bytes good = packageWithTwoEntries(true, &secondEntryAt);
    const std::size_t programSize = WorkingCopyBuilder().programSize();
    // Copies the good file and changes one bit of the byte at the given offset, which is enough to
    // change its checksum.
    const auto flipped = [&good](std::size_t at) {
        Bytes bytes = good;
        bytes[at] ^= 0x10;
        return bytes;
    };
    // secondEntryAt + 30000 lies inside slot 8's 70000 bytes, programSize + kInstallerHeaderSize
    // is slot 1's first byte, and slotOffset(8) + 264 is a field of slot 8's header record.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        // Slot 8 is extracted only at install: the check still finds it before slot 1.
        {"one flipped byte in the saver data entry", flipped(secondEntryAt + 30000)},
        {"one flipped byte in the implode library", flipped(programSize + kInstallerHeaderSize)},
        {"one flipped byte in a header field", flipped(programSize + slotOffset(8) + 264)},
        {"the last byte cut off", Bytes(good.begin(), good.end() - 1)},
        {"cut inside the first entry",
         Bytes(good.begin(), good.begin() + programSize + kInstallerHeaderSize + 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes().clear();
        copyInstaller(c.file);
        // Changed bytes and cut files alike give the one damage code.
        EXPECT_EQ(readInstallerHeader(run_), kErrPackageDamaged);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, installErrorText(kErrPackageDamaged, run_.workingCopy));
        // Only temp.dat is left: the check fails before slot 1 is written out, so no impborl.dll
        // appears.
        EXPECT_EQ(workDirFiles(), std::vector<std::string>{"temp.dat"});
        // The file was closed: it can be deleted at once.
        EXPECT_TRUE(DeleteFileA(run_.workingCopy.c_str()));
    }
}

TEST_F(WorkingCopy, AWorkingCopyThatWasNotCheckedIsNotTrusted) {
    // Made some other way than by copying the installer: nothing vouches for its package.
    writeWorkingCopy(packageWithTwoEntries(true));
    // The same bytes pass once they are copied from an installer, so what differs here is only how
    // the working copy was made.
    EXPECT_EQ(readInstallerHeader(run_), kErrPackageDamaged);
    EXPECT_EQ(workDirFiles(), std::vector<std::string>{"temp.dat"});
}

TEST_F(WorkingCopy, APackageWithoutAChecksumIsReadAsBefore) {
    // Even a damaged one: without the record there is nothing to check it against.
    std::size_t secondEntryAt = 0;
    // Unstamped, so slot 0 carries no checksum record.
    Bytes bytes = packageWithTwoEntries(false, &secondEntryAt);
    // The damage is inside slot 8 only, so slot 1 still comes out intact.
    bytes[secondEntryAt + 30000] ^= 0x10;
    copyInstaller(bytes);
    EXPECT_EQ(readInstallerHeader(run_), kOk);
    EXPECT_EQ(readFile(run_.folders.workDir + "impborl.dll"), patternBytes(3000, 7));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
