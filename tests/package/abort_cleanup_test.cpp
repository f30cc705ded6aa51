#include "package/abort_cleanup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "package_test_support.h"
#include "sys/file_operations.h"
#include "sys/uninstall_registration.h"

namespace {

class AbortCleanUp : public PackageTest {
  protected:
    void SetUp() override {
        PackageTest::SetUp();
        populate();
    }
    // What an install of the saver leaves, and things around it that are not the saver's.
    void populate() {
        run_.header.entries[kSlotEngine].name = "Aquarium.scr";
        run_.saverName = "Cleanup Aquarium " + std::to_string(GetCurrentProcessId());
        run_.saverDataDir = run_.folders.vendorDataDir + run_.saverName + "\\";
        const InstallerFolders& f = run_.folders;
        createFolderTree(run_.saverDataDir + "images\\");
        for (const std::string& path :
             {run_.saverDataDir + "saver.dat", run_.saverDataDir + "images\\one.bin",
              f.systemDir + "Aquarium.scr", f.sysNativeDir + "Aquarium.scr",
              // Not on the list: the work folder, other savers, other system files.
              f.workDir + "saverdata.dat", f.vendorDataDir + "other.dll", f.systemDir + "other.scr",
              f.windowsDir + "Aquarium.scr"}) {
            writeFile(path, bytesOf("x"));
        }
        ASSERT_EQ(registerUninstall(f.systemDir, run_.saverName), kOk);
    }
    bool entryExists() const {
        HKEY key = nullptr;
        const std::string path = uninstallKeyPath(run_.saverName);
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }
    void expectOthersKept() const {
        const InstallerFolders& f = run_.folders;
        for (const std::string& path : {f.workDir + "saverdata.dat", f.vendorDataDir + "other.dll",
                                        f.systemDir + "other.scr", f.windowsDir + "Aquarium.scr"}) {
            EXPECT_TRUE(exists(path)) << path;
        }
    }
};

TEST_F(AbortCleanUp, RemovesTheFixedListOnly) {
    // osCode 7: the native system folder's engine goes too; on 32-bit Windows it is not touched.
    for (int osCode : {7, 5}) {
        SCOPED_TRACE(osCode);
        if (osCode == 5) populate();
        run_.osCode = osCode;
        abortCleanUp(run_);
        EXPECT_FALSE(exists(run_.saverDataDir));
        EXPECT_FALSE(exists(run_.folders.systemDir + "Aquarium.scr"));
        EXPECT_EQ(exists(run_.folders.sysNativeDir + "Aquarium.scr"), osCode != 7);
        EXPECT_FALSE(entryExists());
        expectOthersKept();
    }
}

TEST_F(AbortCleanUp, EveryStepRunsWhateverTheOneBeforeDid) {
    // A file in the saver's folder held open: the folder stays, the rest goes all the same.
    const std::string held = run_.saverDataDir + "images\\one.bin";
    HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    abortCleanUp(run_);
    EXPECT_TRUE(exists(held));
    EXPECT_FALSE(exists(run_.folders.systemDir + "Aquarium.scr"));
    EXPECT_FALSE(entryExists());
    CloseHandle(h);
}

TEST_F(AbortCleanUp, ADamagedEngineNameReachesNothingOutsideTheSystemFolder) {
    run_.header.entries[kSlotEngine].name = "..\\windows\\Aquarium.scr";
    abortCleanUp(run_);
    expectOthersKept();
    EXPECT_TRUE(exists(run_.folders.systemDir + "Aquarium.scr"));
}

}  // namespace
