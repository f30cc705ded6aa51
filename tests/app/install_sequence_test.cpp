// The install sequence over a hand-built working copy in a temporary folder, with a recording
// host in the run's place and the real registry of the Wine prefix.
#include "app/install_sequence.h"

#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "package/entry_extraction.h"
#include "package/working_copy.h"
#include "recording_host.h"
#include "sys/file_operations.h"
#include "sys/message_catalogue.h"
#include "sys/uninstall_registration.h"
#include "sys/win_handle.h"
#include "tests/package/package_test_support.h"
#include "tool/saver_data_builder.h"
#include "ui/application.h"

namespace {

// Each box the install shows is recorded here and answered with answer; SetUp empties the record
// and resets the answer for every test.
std::vector<MessageRequest> shown;
int answer = kIdOk;
int answerBox(const MessageRequest& request) {
    shown.push_back(request);
    return answer;
}

// The value's text under root, or "<none>".
std::string uninstallValue(HKEY root, const std::string& saverName, const char* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, uninstallKeyPath(saverName).c_str(), 0, KEY_READ, &opened) !=
        ERROR_SUCCESS) {
        return "<none>";
    }
    UniqueKey key(opened);
    char data[1024] = {};
    // One byte is held back so the text stays null-terminated even when the stored data has no
    // terminator.
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS) {
        return "<none>";
    }
    return data;
}

// Creates the saver's uninstall key under root and lets everyone only read it.
void refuseUninstallWrites(HKEY root, const std::string& saverName) {
    HKEY opened = nullptr;
    // The key must exist before its security can be set; with read access only, the install's own
    // create-or-open with full access then fails under this root.
    ASSERT_EQ(RegCreateKeyExA(root, uninstallKeyPath(saverName).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    UniqueKey key(opened);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    // The conversion allocates the descriptor, which is freed with LocalFree whether or not the
    // security was set.
    LocalFree(descriptor);
}

// The status line the host records before each slot is written, each followed by a step.
const char kWriting[] = "status Writing screen saver files...";

// Each test gets a working copy holding the licence, the post-install file, the engine, the saver
// data file and three extra entries, the licence and post-install file already extracted into
// WorkDir, and a saver name of its own.
class InstallSequence : public PackageTest {
  protected:
    // The hourglass and the owner of what the install opens belong to the application.
    Application application_;

    void SetUp() override {
        PackageTest::SetUp();
        previous_ = setMessagePresenter(answerBox);
        shown.clear();
        answer = kIdOk;
        // One saver name per test: the registry of the prefix outlives a test.
        run_.saverName =
            std::string("Seq ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        run_.saverDataDir = run_.folders.vendorDataDir + run_.saverName + "\\";
        run_.saverDataFilePath = run_.folders.workDir + "saverdata.dat";
        choices_.displayMode = kInstallModeFlash;
        choices_.licenseShown = true;
        choices_.postInstallFile = true;
        // A file in the Windows folder that is not the saver's, checked after every clean-up to
        // show it is never touched.
        writeFile(run_.folders.windowsDir + "keep.txt", bytesOf("keep"));  // not the saver's
        SaverDataInput input;
        // The first kSaverDataRecordSize bytes of the built file, which expectInstalled later
        // finds as saver.dat.
        input.settings = patternBytes(kSaverDataRecordSize, 9);
        input.storage.storage = Storage::Stored;
        input.files = {{"data\\one.bin", patternBytes(3000)}, {"two.txt", bytesOf("two")}};
        std::string error;
        // The builder's error text is shown when it fails.
        ASSERT_TRUE(buildSaverDataFile(input, saverData_, error)) << error;
        makePackage();
    }
    void TearDown() override {
        setMessagePresenter(previous_);
        PackageTest::TearDown();
    }

    // A fresh install attempt of a table's case: no box shown yet, the box's answer, an empty
    // record of the host, with the form or quiet.
    void startAttempt(bool quiet, int reply) {
        shown.clear();
        answer = reply;
        host_ = RecordingHost();
        choices_.displayMode = quiet ? kDisplayQuiet : std::uint8_t{kInstallModeFlash};
    }

    // The working copy, and what the start-up extracted from it (licence, post-install file).
    void makePackage() {
        WorkingCopyBuilder b;
        // The header flags tell the install which extracted entries to expect and whether to offer
        // the control panel.
        b.header.hasLicense = 1;
        b.header.hasPostInstallFile = 1;
        b.header.offerControlPanel = 1;
        b.add(kSlotLicense, "license.rtf", 7, bytesOf("{\\rtf1 licence}"));
        // An extension without a program: opening it does nothing under Wine.
        b.add(kSlotPostInstall, "notes.nrvtest", 7, bytesOf("post"));
        b.add(kSlotEngine, "Aquarium.scr", 2, bytesOf("engine"));
        b.add(7, "extra7.txt", 7, bytesOf("seven"));
        b.add(kSlotSaverData, saverDataName_, 7, saverData_);
        b.add(9, "extra9.txt", 1, bytesOf("nine"));
        b.add(10, "extra10.txt", 1, bytesOf("ten"));
        useWorkingCopy(b);
        // The same extraction the start-up performs, so license.rtf and notes.nrvtest lie in
        // WorkDir before the install runs.
        ASSERT_EQ(extractLicenseEntry(run_), kOk);
        ASSERT_EQ(extractPostInstallEntry(run_), kOk);
    }
    // Slot 8's bytes replaced, as a damaged package would carry them.
    void replaceSaverData(const Bytes& bytes) {
        saverData_ = bytes;
        // The whole working copy is rebuilt so that its saver data slot carries the new bytes.
        makePackage();
    }

    ResultCode install() { return installSaver(run_, choices_, host_); }
    std::string saverFile(const std::string& name) const { return run_.saverDataDir + name; }
    std::string engine() const { return run_.folders.systemDir + "Aquarium.scr"; }

    void expectInstalled() {
        // saver.dat receives only the leading record of the saver data file, not the packaged
        // files after it.
        EXPECT_EQ(readFile(saverFile("saver.dat")),
                  Bytes(saverData_.begin(), saverData_.begin() + kSaverDataRecordSize));
        EXPECT_EQ(readFile(engine()), bytesOf("engine"));
        EXPECT_EQ(readFile(run_.folders.workDir + "extra7.txt"), bytesOf("seven"));
        EXPECT_EQ(readFile(saverFile("extra9.txt")), bytesOf("nine"));
        EXPECT_EQ(readFile(saverFile("extra10.txt")), bytesOf("ten"));
        EXPECT_EQ(readFile(saverFile("data\\one.bin")), patternBytes(3000));
        EXPECT_EQ(readFile(saverFile("two.txt")), bytesOf("two"));
        EXPECT_EQ(readFile(saverFile("license.rtf")), bytesOf("{\\rtf1 licence}"));
        EXPECT_EQ(readFile(saverFile("notes.nrvtest")), bytesOf("post"));
        // The saver data file extracted into WorkDir is gone once it has been expanded.
        EXPECT_FALSE(exists(run_.saverDataFilePath));
    }
    // The clean-up's fixed list is gone; what is not on it stays; WorkDir can be deleted.
    void expectCleanedUp(bool engineHeld = false) {
        EXPECT_FALSE(exists(run_.saverDataDir));
        // An engine held open by another handle cannot be deleted, so it remains in that case
        // only.
        EXPECT_EQ(exists(engine()), engineHeld);
        EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, run_.saverName, "DisplayName"), "<none>");
        EXPECT_TRUE(exists(run_.workingCopy));
        EXPECT_TRUE(exists(run_.folders.windowsDir + "keep.txt"));
        EXPECT_FALSE(exists(run_.saverDataFilePath));
        EXPECT_EQ(deleteFolderTree(run_.folders.workDir), kOk);
    }

    RunChoices choices_;
    RecordingHost host_;
    std::string saverDataName_ = "saverdata.dat";  // slot 8's name
    Bytes saverData_;
    MessagePresenter previous_ = nullptr;
};

TEST_F(InstallSequence, ASuccessfulInstall) {
    EXPECT_EQ(install(), kOk);
    // Six slots each give a status line and a step; then expanding the saver data file gives one
    // more step before the saver data file is written, the notice is sent and the install
    // completes with 0.
    const std::vector<std::string> expected = {"setup",
                                               "refresh",
                                               kWriting,
                                               "step",
                                               kWriting,
                                               "step",
                                               kWriting,
                                               "step",  // slots 5, 6, 7
                                               kWriting,
                                               "step",
                                               kWriting,
                                               "step",
                                               kWriting,
                                               "step",  // slots 8, 9, 10
                                               "status Expanding files...",
                                               "step",
                                               "status Writing saver data file...",
                                               "notify",
                                               "complete 0"};
    EXPECT_EQ(host_.calls, expected);
    ASSERT_EQ(host_.notices.size(), 1u);
    // The notice text carries its terminating null byte, so the expected string appends '\0'.
    EXPECT_EQ(host_.notices[0], std::string("makeActiveSaver-Aquarium.scr") + '\0');
    EXPECT_TRUE(shown.empty());
    expectInstalled();
    EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, run_.saverName, "DisplayName"),
              run_.saverName + " Screen Saver");
    // The command is not quoted even though the saver name holds a blank.
    EXPECT_EQ(uninstallValue(HKEY_LOCAL_MACHINE, run_.saverName, "UninstallString"),
              run_.folders.systemDir + run_.saverName + ".scr /u");
    EXPECT_EQ(deleteFolderTree(run_.folders.workDir), kOk);  // nothing left open
}

TEST_F(InstallSequence, TheUninstallEntryFallsBackToTheUserAndNeverFailsTheInstall) {
    // HKLM refuses the write, so the entry must land under HKCU while the install still succeeds.
    refuseUninstallWrites(HKEY_LOCAL_MACHINE, run_.saverName);
    EXPECT_EQ(install(), kOk);
    EXPECT_EQ(uninstallValue(HKEY_CURRENT_USER, run_.saverName, "UninstallString"),
              run_.folders.systemDir + run_.saverName + ".scr /u");

    // Both roots refused under a second name: the uninstall entry is not written anywhere, yet the
    // install still completes with 0.
    refuseUninstallWrites(HKEY_CURRENT_USER, run_.saverName + " 2");
    refuseUninstallWrites(HKEY_LOCAL_MACHINE, run_.saverName + " 2");
    run_.saverName += " 2";
    // The data folder follows the new name, as expectInstalled reads files from it.
    run_.saverDataDir = run_.folders.vendorDataDir + run_.saverName + "\\";
    makePackage();
    host_ = RecordingHost();
    EXPECT_EQ(install(), kOk);
    EXPECT_EQ(host_.calls.back(), "complete 0");
    expectInstalled();
}

TEST_F(InstallSequence, AnEarlierCopyAndTheOverwriteQuestion) {
    // The saver name immediately followed by the question text, with no separator added.
    const std::string question =
        "Seq AnEarlierCopyAndTheOverwriteQuestion screen saver already "
        "exists. Overwrite?";
    const struct {
        const char* what;
        bool inDataFolder;  // else only a .scr in the Windows folder
        bool quiet;
        int reply;
        ResultCode result;
    } cases[] = {
        {"OK replaces", true, false, kIdOk, kOk},
        {"Cancel touches nothing", true, false, kIdCancel, kErrOverwriteDeclined},
        {"a .scr in the Windows folder only, Cancel", false, false, kIdCancel,
         kErrOverwriteDeclined},
        {"quiet: no question, replaced", true, true, kIdCancel, kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAttempt(c.quiet, c.reply);
        // Each case starts with no data folder and no uninstall entry left from the case before.
        deleteFolderTree(run_.saverDataDir);
        unregisterUninstall(run_.saverName);
        makePackage();
        // An older engine that a declined question must leave exactly as it was.
        writeFile(engine(), bytesOf("old engine"));
        const std::string old = c.inDataFolder ? saverFile("old.dat")
                                               : run_.folders.windowsDir + run_.saverName + ".scr";
        if (c.inDataFolder) createFolderTree(run_.saverDataDir);
        writeFile(old, bytesOf("old"));

        EXPECT_EQ(install(), c.result);
        ASSERT_EQ(shown.size(), c.quiet ? 0u : 1u);
        if (!c.quiet) {
            EXPECT_EQ(shown[0].text, question);
        }
        if (c.result == kOk) {
            EXPECT_FALSE(exists(old));
            expectInstalled();
            continue;
        }
        // A declined question ends without a completion call: the host is reset instead.
        const std::vector<std::string> expected = {
            "setup", "requestCancel", "refresh",
            "status Installation Aborted. Cleaning up files...", "reset"};
        EXPECT_EQ(host_.calls, expected);
        EXPECT_TRUE(exists(old));
        EXPECT_EQ(readFile(engine()), bytesOf("old engine"));  // no clean-up either
        EXPECT_FALSE(exists(saverFile("saver.dat")));
    }
}

// Every install attempt deletes the saver data file, read-only or not, after OK, in quiet mode
// and after a declined question alike. A slot 8 name that leaves WorkDir gives no path to
// delete: the file it names stays.
TEST_F(InstallSequence, AnUnsafeSaverDataFileNameDeletesNothingOutsideWorkDir) {
    // The saver data entry's name climbs out of WorkDir to name this file, which no case may
    // change.
    const std::string victim = root_ + "victim.doc";
    saverDataName_ = "..\\victim.doc";
    const struct {
        const char* what;
        bool quiet;
        bool earlierCopy;
        int reply;
        ResultCode result;
    } cases[] = {
        {"the form, no earlier copy", false, false, kIdOk, kErrUnsafeName},
        {"quiet", true, false, kIdOk, kErrUnsafeName},
        {"Cancel at the overwrite question", false, true, kIdCancel, kErrOverwriteDeclined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAttempt(c.quiet, c.reply);
        // An earlier case's install may have removed WorkDir, so it is recreated first.
        createFolderTree(run_.folders.workDir);
        deleteFolderTree(run_.saverDataDir);
        if (c.earlierCopy) {
            createFolderTree(run_.saverDataDir);
            writeFile(saverFile("old.dat"), bytesOf("old"));
        }
        writeFile(victim, bytesOf("the user's"));
        // Read-only, so a deletion that clears attributes first would be caught as well.
        SetFileAttributesA(victim.c_str(), FILE_ATTRIBUTE_READONLY);
        makePackage();
        // The paths as the start-up derives them from the header.
        std::copy(run_.saverName.begin(), run_.saverName.end(), run_.header.saverName.begin());
        setSaverPaths(run_);
        ASSERT_EQ(run_.saverDataDir, run_.folders.vendorDataDir + run_.saverName + "\\");

        EXPECT_EQ(install(), c.result);
        EXPECT_EQ(readFile(victim), bytesOf("the user's"));
        // Writable again so that the next case's writeFile can replace it.
        SetFileAttributesA(victim.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(InstallSequence, CancelDuringSlotExtraction) {
    // The cancel click is seen at the host's third step.
    host_.cancelAtStep = 3;  // the click arrives while slot 7 is extracted
    // A cancelled install returns 0, not an error code.
    EXPECT_EQ(install(), kOk);
    const std::vector<std::string> expected = {
        "setup",  "refresh", kWriting,
        "step",   kWriting,  "step",
        kWriting, "step",    "status Installation Aborted. Cleaning up files...",
        "reset"};
    EXPECT_EQ(host_.calls, expected);
    EXPECT_TRUE(exists(run_.folders.workDir + "extra7.txt"));  // slot 7 was finished
    EXPECT_FALSE(exists(run_.saverDataFilePath));              // slot 8 was not
    EXPECT_TRUE(host_.notices.empty());
    expectCleanedUp();

    // The form is ready again: a second attempt installs.
    createFolderTree(run_.folders.workDir);
    makePackage();
    host_ = RecordingHost();
    EXPECT_EQ(install(), kOk);
    EXPECT_EQ(host_.calls.back(), "complete 0");
    expectInstalled();
}

TEST_F(InstallSequence, FailuresCleanUp) {
    // One byte short of the built file, so reading its last block runs past the end.
    const Bytes cutBlock(saverData_.begin(), saverData_.end() - 1);  // the last block short
    const Bytes whole = saverData_;
    const struct {
        const char* what;
        int failure;
        ResultCode result;
        const char* boxStart;  // "" when no box is expected
    } cases[] = {
        {"the engine in use", 0, kErrSaverInUse, ""},
        {"a saver data file of 1000 bytes", 1, kIoReadBeyondEnd, "Installation Error: "},
        {"a data block cut short", 2, kIoReadBeyondEnd,
         "Norvale Error: Problem reading screen saver data file. "},
        {"the licence missing from WorkDir", 3, kErrFileMissing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        host_ = RecordingHost();
        createFolderTree(run_.folders.workDir);
        // Any entry left from an earlier case goes first, then a fresh one is registered so the
        // clean-up is seen removing it.
        unregisterUninstall(run_.saverName);
        // An uninstall entry of an earlier install goes as well.
        registerUninstall(run_.folders.systemDir, run_.saverName);
        replaceSaverData(c.failure == 1 ? patternBytes(1000) : c.failure == 2 ? cutBlock : whole);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.failure == 0) {
            writeFile(engine(), bytesOf("in use"));
            // Share mode 0 keeps any other open of the engine out, so the install cannot replace
            // it and reports the saver as in use.
            held =
                CreateFileA(engine().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        if (c.failure == 3) DeleteFileA((run_.folders.workDir + "license.rtf").c_str());

        EXPECT_EQ(install(), c.result);
        // Unlike a declined question, a failure still ends with a completion call carrying its
        // code.
        EXPECT_EQ(host_.calls.back(), "complete " + std::to_string(c.result));
        if (*c.boxStart == '\0') {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            // rfind with position 0 matches only at the start, so this checks that the box text
            // begins with the expected words.
            EXPECT_EQ(shown[0].text.rfind(c.boxStart, 0), 0u) << shown[0].text;
        }
        if (c.failure == 1) {
            // For the short file the whole box text is known: the install error text naming the
            // saver data file's path.
            EXPECT_EQ(shown[0].text, installErrorText(kIoReadBeyondEnd, run_.saverDataFilePath));
        }
        expectCleanedUp(c.failure == 0);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        // The handle is closed first so that the engine can be deleted and the next case starts
        // without one.
        DeleteFileA(engine().c_str());
    }
}

}  // namespace
