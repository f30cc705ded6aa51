/*
 * Tests how the installer's folders are resolved and how numbered work folders are made, against
 * FakeFolderPlatform, an in-memory FolderPlatform. resolveInstallerFolders reads WINDIR,
 * SystemRoot, the system directory and two special folders through the platform, and gives each
 * folder exactly one trailing backslash. It then creates a numbered work folder under the vendor
 * folder inside local app data. createNumberedWorkFolder tries base+1 up to base+1000, skips every
 * path whose creation reports already-exists, and returns another failure's error unchanged. The
 * fake records each created folder, so tests can check what was made and in what order.
 */
#include "sys/folders.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "sys/path_text.h"

namespace {

// These match the Windows numbers for ERROR_ALREADY_EXISTS and ERROR_ACCESS_DENIED. The tests
// below compare the raw results 183 and 5 against them.
constexpr std::uint32_t kErrorAlreadyExists = 183;
constexpr std::uint32_t kErrorAccessDenied = 5;

// A file system of folder names and file names, with the environment and shell folders of a
// typical Windows XP machine installed on D:.
class FakeFolderPlatform : public FolderPlatform {
  public:
    // An unknown variable name gives empty text, which resolveInstallerFolders treats as an
    // unknown folder.
    std::map<std::string, std::string> variables{{"WINDIR", "D:\\WINDOWS"},
                                                 {"SystemRoot", "D:\\WINDOWS"}};
    std::string systemDir = "D:\\WINDOWS\\system32";
    // The keys are CSIDL numbers. A missing key gives empty text, just as an unset variable does.
    std::map<int, std::string> specialFolders{
        {kCsidlCommonAppData, "D:\\Documents and Settings\\All Users\\Application Data"},
        {kCsidlLocalAppData, "D:\\Documents and Settings\\Ann\\Local Settings\\Application Data"},
    };
    // Paths are stored without a trailing backslash and matched exactly, case included, so the
    // code under test must ask in that form.
    std::set<std::string> folders;
    std::set<std::string> files;
    // When set, every createFolder fails with access denied before the existence checks run.
    bool denyCreation = false;
    // Holds only successful creations, in call order. Attempts refused as already existing are not
    // recorded.
    std::vector<std::string> created;

    std::string environment(const std::string& name) override {
        const auto it = variables.find(name);
        return it == variables.end() ? "" : it->second;
    }
    std::string systemDirectory() override { return systemDir; }
    std::string specialFolder(int csidl) override {
        const auto it = specialFolders.find(csidl);
        return it == specialFolders.end() ? "" : it->second;
    }
    bool folderExists(const std::string& path) override { return folders.count(path) != 0; }
    bool createFolder(const std::string& path) override {
        if (denyCreation) {
            error_ = kErrorAccessDenied;
            return false;
        }
        // A file at the path is refused just as a folder is, as CreateDirectory does.
        if (folders.count(path) || files.count(path)) {
            error_ = kErrorAlreadyExists;
            return false;
        }
        folders.insert(path);
        created.push_back(path);
        return true;
    }
    // Returns the code of the most recent failure. A later success does not reset it.
    std::uint32_t lastError() override { return error_; }

  private:
    std::uint32_t error_ = 0;
};

// The parent folder under local app data in which the numbered work folders are made.
const std::string kVendorParent =
    "D:\\Documents and Settings\\Ann\\Local Settings\\Application Data\\Norvale";

TEST(FolderValues, GetOneBackslashWhateverTheSourceEndsWith) {
    const struct {
        const char* windows;
        const char* system;
    } cases[] = {{"D:\\WINDOWS", "D:\\WINDOWS\\system32"},
                 {"D:\\WINDOWS\\", "D:\\WINDOWS\\system32\\"}};
    for (const auto& c : cases) {
        FakeFolderPlatform platform;
        platform.variables["WINDIR"] = c.windows;
        platform.variables["SystemRoot"] = c.windows;
        platform.systemDir = c.system;
        EXPECT_EQ(getWindowsDir(platform), "D:\\WINDOWS\\") << c.windows;
        EXPECT_EQ(getSystemDir(platform), "D:\\WINDOWS\\system32\\") << c.system;
        // Named on every system, although only 64-bit Windows has such an alias.
        EXPECT_EQ(getSysNativeDir(platform), "D:\\WINDOWS\\Sysnative\\") << c.windows;
    }
    // A bare drive gets its backslash, which makes it a root.
    EXPECT_EQ(withTrailingBackslash("C:"), "C:\\");
}

TEST(ResolveInstallerFolders, FirstRunOnAnAccountCreatesTheVendorFolderThenNrx1) {
    FakeFolderPlatform platform;
    InstallerFolders folders;
    ASSERT_EQ(resolveInstallerFolders(platform, folders), kOk);
    EXPECT_EQ(folders.windowsDir, "D:\\WINDOWS\\");
    EXPECT_EQ(folders.systemDir, "D:\\WINDOWS\\system32\\");
    EXPECT_EQ(folders.sysNativeDir, "D:\\WINDOWS\\Sysnative\\");
    EXPECT_EQ(folders.vendorDataDir,
              "D:\\Documents and Settings\\All Users\\Application Data\\Norvale\\");
    // The work folder ends in a backslash, while the created list below holds the same paths
    // without one.
    EXPECT_EQ(folders.workDir, kVendorParent + "\\NRX1\\");
    // Only the work folder and its parent: the vendor data folder is left to the install.
    EXPECT_EQ(platform.created,
              (std::vector<std::string>{kVendorParent, kVendorParent + "\\NRX1"}));
}

TEST(CreateNumberedWorkFolder, SkipsExistingFoldersAndNeverReusesOne) {
    FakeFolderPlatform platform;
    // Numbers 1 to 3 are taken, so the first free number is 4.
    platform.folders = {kVendorParent, kVendorParent + "\\NRX1", kVendorParent + "\\NRX2",
                        kVendorParent + "\\NRX3"};
    std::string folder;
    ASSERT_EQ(createNumberedWorkFolder(platform, "NRX", folder), kOk);
    EXPECT_EQ(folder, kVendorParent + "\\NRX4\\");
    // The parent already existed and numbers 1 to 3 failed, so only NRX4 appears among the
    // creations.
    EXPECT_EQ(platform.created, std::vector<std::string>{kVendorParent + "\\NRX4"});
}

TEST(CreateNumberedWorkFolder, AFileInTheWayIsSkipped) {
    FakeFolderPlatform platform;
    platform.folders = {kVendorParent};
    // createFolder refuses the path because a file is there, and the search moves on to number 2.
    platform.files = {kVendorParent + "\\NRX1"};
    std::string folder;
    ASSERT_EQ(createNumberedWorkFolder(platform, "NRX", folder), kOk);
    EXPECT_EQ(folder, kVendorParent + "\\NRX2\\");
}

TEST(CreateNumberedWorkFolder, OtherBaseNamesNumberTheirOwnFolders) {
    FakeFolderPlatform platform;
    platform.folders = {kVendorParent, kVendorParent + "\\NRX1"};
    std::string folder;
    // Numbering depends on the base name: another base starts at 1 even though NRX1 exists.
    ASSERT_EQ(createNumberedWorkFolder(platform, "FlashPanel", folder), kOk);
    EXPECT_EQ(folder, kVendorParent + "\\FlashPanel1\\");
}

TEST(CreateNumberedWorkFolder, AllThousandTakenReportsAlreadyExists) {
    FakeFolderPlatform platform;
    platform.folders.insert(kVendorParent);
    // Every number from 1 to 1000 is taken.
    for (int n = 1; n <= 1000; ++n)
        platform.folders.insert(kVendorParent + "\\NRX" + std::to_string(n));
    std::string folder = "unchanged";
    // After the last refusal the result is the fake's kErrorAlreadyExists. The output string keeps
    // its old value on failure.
    EXPECT_EQ(createNumberedWorkFolder(platform, "NRX", folder), 183);
    EXPECT_EQ(folder, "unchanged");
    EXPECT_TRUE(platform.created.empty());
}

TEST(CreateNumberedWorkFolder, NumberThousandIsTheLastTried) {
    FakeFolderPlatform platform;
    platform.folders.insert(kVendorParent);
    for (int n = 1; n <= 999; ++n)
        platform.folders.insert(kVendorParent + "\\NRX" + std::to_string(n));
    std::string folder;
    ASSERT_EQ(createNumberedWorkFolder(platform, "NRX", folder), kOk);
    // 1000 is included in the range of numbers tried.
    EXPECT_EQ(folder, kVendorParent + "\\NRX1000\\");
}

TEST(CreateNumberedWorkFolder, RefusedCreationReportsTheSystemError) {
    FakeFolderPlatform platform;
    platform.denyCreation = true;
    std::string folder = "unchanged";
    // A failure other than already-exists is returned as it is, here access denied, and the output
    // is left untouched.
    EXPECT_EQ(createNumberedWorkFolder(platform, "NRX", folder), 5);
    EXPECT_EQ(folder, "unchanged");
}

TEST(ResolveInstallerFolders, AnEmptySourceStopsWithFolderUnknownBeforeCreatingAnything) {
    const struct {
        const char* what;
        // Each case blanks one source through a plain function pointer, which a captureless lambda
        // converts to.
        void (*empty)(FakeFolderPlatform&);
    } cases[] = {
        {"WINDIR", [](FakeFolderPlatform& p) { p.variables.erase("WINDIR"); }},
        {"system directory", [](FakeFolderPlatform& p) { p.systemDir.clear(); }},
        {"SystemRoot", [](FakeFolderPlatform& p) { p.variables["SystemRoot"] = ""; }},
        {"common app data",
         [](FakeFolderPlatform& p) { p.specialFolders.erase(kCsidlCommonAppData); }},
        {"local app data",
         [](FakeFolderPlatform& p) { p.specialFolders.erase(kCsidlLocalAppData); }},
    };
    for (const auto& c : cases) {
        FakeFolderPlatform platform;
        c.empty(platform);
        InstallerFolders folders;
        EXPECT_EQ(resolveInstallerFolders(platform, folders), kErrFolderUnknown) << c.what;
        // All the sources are checked before anything is created, so a failure leaves no folder
        // behind.
        EXPECT_TRUE(platform.created.empty()) << c.what;
        EXPECT_TRUE(folders.workDir.empty()) << c.what;
    }
}

}  // namespace
