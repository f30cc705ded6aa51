/*
 * Derives from a saver's name the files, folder and registry key an install leaves in the prefix,
 * using the prefix folder helpers, and removes them again. Uninstall keys can be locked with a
 * read-only DACL and later reopened for deletion, because removeUninstallKey widens the DACL
 * before deleting.
 */
#include "tests/e2e/installed_saver.h"

#include <sddl.h>

#include "tests/e2e/prefix_folders.h"

namespace e2e {
namespace {

// The engine's file name: the saver name with ".scr", as the uninstall entry expects it.
std::string engineFileOf(const std::string& saverName) {
    return saverName + ".scr";
}

// This creates the key with full access, or only opens it for WRITE_DAC, turns the SDDL string
// into a descriptor and replaces just the DACL. It returns false if any step fails, and it frees
// the descriptor and closes the key once the key is open.
bool setKeySecurity(HKEY root, const std::string& path, const char* sddl, bool create) {
    HKEY key = nullptr;
    const LONG opened = create ? RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr)
                               : RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &key);
    if (opened != ERROR_SUCCESS) return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool ok = ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1,
                                                                   &descriptor, nullptr) != FALSE;
    ok = ok && RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    if (descriptor) LocalFree(descriptor);
    RegCloseKey(key);
    return ok;
}

}  // namespace

std::string saverDataDir(const std::string& saverName) {
    return vendorDataDir() + saverName + "\\";
}

std::string installedEngine(const std::string& saverName) {
    return systemDir() + engineFileOf(saverName);
}

std::string nativeEngine(const std::string& saverName) {
    return nativeSystemDir() + engineFileOf(saverName);
}

std::string uninstallKeyOf(const std::string& saverName) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + saverName;
}

std::string uninstallValue(HKEY root, const std::string& saverName, const char* value,
                           REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, uninstallKeyOf(saverName).c_str(), 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS) {
        return "<none>";
    }
    char data[1024] = {};
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const LONG read =
        RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS) return "<none>";
    // Only REG_SZ counts, so REG_EXPAND_SZ also reads as "<not a string>".
    return type == REG_SZ ? std::string(data) : "<not a string>";
}

bool refuseUninstallWrites(HKEY root, const std::string& saverName) {
    // A protected DACL whose single entry gives everyone key read, so nothing can write values
    // under it.
    return setKeySecurity(root, uninstallKeyOf(saverName), "D:P(A;;KR;;;WD)", true);
}

void removeUninstallKey(HKEY root, const std::string& saverName) {
    const std::string path = uninstallKeyOf(saverName);
    // Everyone gets full access first so that a key locked by refuseUninstallWrites can be
    // deleted; the result is ignored because the key may not exist.
    setKeySecurity(root, path, "D:P(A;;KA;;;WD)", false);
    RegDeleteKeyA(root, path.c_str());  // the entry has no sub-keys
}

void removeSaver(const std::string& saverName) {
    deleteTree(saverDataDir(saverName));
    for (const std::string& folder : {systemDir(), nativeSystemDir(), windowsDir()}) {
        const std::string engine = folder + engineFileOf(saverName);
        // Attributes are cleared first, because DeleteFileA fails on a read-only file.
        SetFileAttributesA(engine.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(engine.c_str());
    }
    removeUninstallKey(HKEY_LOCAL_MACHINE, saverName);
    removeUninstallKey(HKEY_CURRENT_USER, saverName);
}

}  // namespace e2e
