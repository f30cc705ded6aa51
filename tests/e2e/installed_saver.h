// What an install of a saver puts into the test prefix, found and removed as the tests need it:
// the engine in both system folders, the data folder, and the uninstall entry under either root
// and in either registry view.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace e2e {

// The saver's data folder under the vendor folder, with its trailing backslash.
std::string saverDataDir(const std::string& saverName);
// The engine in the system folder a 32-bit process sees (syswow64).
std::string installedEngine(const std::string& saverName);
// The engine's copy in the native system folder, where the 64-bit Display control panel looks.
std::string nativeEngine(const std::string& saverName);

std::string uninstallKeyOf(const std::string& saverName);
// A string value of the saver's uninstall entry under root, "<none>" when there is none, or
// "<not a string>"; in the registry view of this 32-bit process, or in the one KEY_WOW64_64KEY
// or KEY_WOW64_32KEY names.
std::string uninstallValue(HKEY root, const std::string& saverName, const char* value,
                           REGSAM view = 0);
// Creates the saver's uninstall key under root and lets everyone only read it.
bool refuseUninstallWrites(HKEY root, const std::string& saverName);
// Removes the key under root, also one refused by refuseUninstallWrites.
void removeUninstallKey(HKEY root, const std::string& saverName);

// What an install of this saver can leave in the prefix, removed: the data folder, the engine
// in both system folders and in the Windows folder (where the overwrite question also looks),
// and the uninstall entry under both roots.
void removeSaver(const std::string& saverName);

// A saver a test installs: removed when the object is made, whatever an earlier run left, and
// again when it goes, however the test ended.
class InstalledSaver {
  public:
    explicit InstalledSaver(std::string saverName) : name_(std::move(saverName)) {
        removeSaver(name_);
    }
    ~InstalledSaver() { removeSaver(name_); }
    InstalledSaver(const InstalledSaver&) = delete;
    InstalledSaver& operator=(const InstalledSaver&) = delete;

    std::string dataDir() const { return saverDataDir(name_); }
    std::string engine() const { return installedEngine(name_); }
    std::string nativeEngine() const { return e2e::nativeEngine(name_); }

  private:
    std::string name_;
};

}  // namespace e2e
