// The folders of the test prefix the installer writes to, each with its trailing backslash, and
// the installer's run folders under local application data.
#pragma once

#include <set>
#include <string>

namespace e2e {

// The path with one trailing backslash.
std::string withBackslash(std::string path);
// A shell folder of the prefix by its CSIDL, with its trailing backslash.
std::string specialFolder(int csidl);

std::string localAppDataDir();
std::string vendorDataDir();  // the common application data folder + "Norvale\"
std::string systemDir();      // as the 32-bit tests see it: the 32-bit system folder (syswow64)
// The native system folder, reached by a 32-bit process through the Sysnative alias.
std::string nativeSystemDir();
std::string windowsDir();
// The names of the files and folders a pattern with wildcards matches ("folder\\*.txt").
std::set<std::string> namesMatching(const std::string& pattern);
// The run folders "NRX<n>" under local application data\Norvale.
std::set<std::string> workFolderNames();
// Deletes a folder with everything in it, read-only files too (with or without the trailing
// backslash); nothing when it does not exist.
void deleteTree(const std::string& folder);

}  // namespace e2e
