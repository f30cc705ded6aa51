/*
 * Runs the folder functions on the real system through win32FolderPlatform. The tests check real
 * special-folder paths, resolved installer folders and numbered folder creation, and delete what
 * they create.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "sys/file_operations.h"
#include "sys/folders.h"

namespace {

bool endsWithOneBackslash(const std::string& folder) {
    // At least two characters are needed so that folder[size - 2] exists. A lone backslash
    // therefore fails.
    return folder.size() >= 2 && folder.back() == '\\' && folder[folder.size() - 2] != '\\';
}

std::string lowerCase(std::string text) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(SpecialFolders, ComeWithoutBackslashAndExist) {
    for (int csidl : {kCsidlStartup, kCsidlLocalAppData, kCsidlCommonAppData}) {
        const std::string path = getSpecialFolderPath(csidl);
        ASSERT_FALSE(path.empty()) << csidl;
        // Special folders come without a trailing backslash, unlike the resolved installer
        // folders.
        EXPECT_NE(path.back(), '\\') << path;
        EXPECT_TRUE(folderExists(path)) << path;
    }
    // An unknown CSIDL gives empty text.
    EXPECT_EQ(getSpecialFolderPath(0x7F), "");  // no such folder
}

TEST(ResolveInstallerFolders, GivesEveryFolderAndAFreshWorkFolder) {
    // Installs run before in the same prefix may have made the vendor folder already; only
    // one that was not there must stay absent.
    const std::string vendor = getSpecialFolderPath(kCsidlCommonAppData) + "\\Norvale\\";
    const bool vendorExisted = folderExists(vendor);
    InstallerFolders folders;
    ASSERT_EQ(resolveInstallerFolders(win32FolderPlatform(), folders), kOk);
    for (const std::string* value : {&folders.windowsDir, &folders.systemDir, &folders.sysNativeDir,
                                     &folders.vendorDataDir, &folders.workDir}) {
        EXPECT_TRUE(endsWithOneBackslash(*value)) << *value;
    }
    // Compared in lower case because the letter case of the returned path can vary. The test
    // expects the system on C:.
    EXPECT_EQ(lowerCase(folders.windowsDir), "c:\\windows\\");
    EXPECT_EQ(lowerCase(folders.systemDir), "c:\\windows\\system32\\");
    EXPECT_EQ(lowerCase(folders.sysNativeDir), "c:\\windows\\sysnative\\");
    EXPECT_EQ(folders.vendorDataDir, getSpecialFolderPath(kCsidlCommonAppData) + "\\Norvale\\");
    const std::string parent = getSpecialFolderPath(kCsidlLocalAppData) + "\\Norvale\\NRX";
    // Only the prefix is checked, because earlier runs may have left lower numbers taken.
    EXPECT_EQ(folders.workDir.compare(0, parent.size(), parent), 0) << folders.workDir;
    EXPECT_TRUE(folderExists(folders.workDir));
    // Resolving must not create the vendor data folder itself.
    EXPECT_EQ(folderExists(folders.vendorDataDir), vendorExisted) << "created too early";
    EXPECT_EQ(deleteFolderTree(folders.workDir), kOk);
}

TEST(CreateNumberedWorkFolder, NumbersFollowOnTheRealFileSystem) {
    const std::string parent = getSpecialFolderPath(kCsidlLocalAppData) + "\\Norvale\\";
    // The result is ignored because the parent may already exist.
    createFolderTree(parent);
    // A file where the first folder would go is passed over.
    const std::string blocker = parent + "SysTestRun1";
    ::CloseHandle(::CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string first;
    std::string second;
    ASSERT_EQ(createNumberedWorkFolder(win32FolderPlatform(), "SysTestRun", first), kOk);
    ASSERT_EQ(createNumberedWorkFolder(win32FolderPlatform(), "SysTestRun", second), kOk);
    // The first call skips the file and takes 2. The second call finds 2 existing and takes 3.
    // This assumes no earlier run left such folders behind.
    EXPECT_EQ(first, parent + "SysTestRun2\\");
    EXPECT_EQ(second, parent + "SysTestRun3\\");
    EXPECT_TRUE(folderExists(first));
    EXPECT_TRUE(folderExists(second));
    deleteFolderTree(first);
    deleteFolderTree(second);
    // The blocking file is removed last, after both folders.
    deleteFileClearingAttributes(blocker);
}

}  // namespace
