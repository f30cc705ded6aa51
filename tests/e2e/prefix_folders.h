// The folders of the test prefix the installer writes to, each with its trailing backslash, and
// the installer's run folders under local application data.
#pragma once

#include <set>
#include <string>

namespace e2e {

std::string localAppDataDir();
std::string vendorDataDir();  // the common application data folder + "Norvale\"
std::string systemDir();
std::string windowsDir();
// The run folders "NRX<n>" under local application data\Norvale.
std::set<std::string> workFolderNames();

}  // namespace e2e
