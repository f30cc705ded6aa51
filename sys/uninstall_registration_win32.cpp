/*
 * Writes, removes and checks the saver's uninstall key, trying HKEY_LOCAL_MACHINE first and
 * HKEY_CURRENT_USER only when that fails. Writing builds the display name and command through the
 * portable helpers, swapping in the command's short path form on Windows 95, 98 and ME. Removal
 * deletes both values before deleting the key with any sub-keys, and a key that does not open
 * counts as nothing to remove.
 */
#include <windows.h>

#include <vector>

#include "sys/saver_naming.h"
#include "sys/uninstall_registration.h"
#include "sys/win_handle.h"

namespace {

// What GetShortPathNameA makes of the whole command, switch included; "" when it gives
// nothing. The Windows 9x uninstall list starts the command through a path parser that
// stumbles over long names.
std::string shortFormOf(const std::string& command) {
    // The first call, with no buffer, returns the size needed including the terminating null; 0
    // means the system gave no short form.
    const DWORD needed = ::GetShortPathNameA(command.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::vector<char> buffer(needed + 1);
    const DWORD length =
        ::GetShortPathNameA(command.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length that does not fit the buffer, or 0, is treated as no short form rather than a
    // partial one.
    if (length == 0 || length >= buffer.size()) return {};
    return std::string(buffer.data(), length);
}

bool setString(HKEY key, const char* name, const std::string& value) {
    // The size counts the terminating null, as REG_SZ data stores it.
    return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// RegDeleteKeyA removes sub-keys on Windows 9x only; on NT they are removed first by hand.
bool deleteKeyTree(HKEY root, const std::string& path) {
    {
        HKEY opened = nullptr;
        // A key that does not open is not an error here: RegDeleteKeyA below still decides the
        // result.
        if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &opened) == ERROR_SUCCESS) {
            UniqueKey key(opened);
            char name[256];
            // Always the first sub-key: each deletion renumbers the rest.
            while (::RegEnumKeyA(key.get(), 0, name, sizeof name) == ERROR_SUCCESS) {
                // Depth first; one sub-key that cannot go stops the removal with false, and
                // whatever was deleted before stays deleted.
                if (!deleteKeyTree(key.get(), name)) return false;
            }
        }
    }
    // The inner block ends the key's owner before the key itself is deleted through root.
    return ::RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace

ResultCode registerUninstall(const std::string& systemDir, const std::string& saverName) {
    // Any failure under HKLM, such as missing rights, is retried under HKCU, and the HKCU result
    // is the one returned.
    ResultCode result = writeUninstallEntry(systemDir, saverName, HKEY_LOCAL_MACHINE);
    if (result != kOk) result = writeUninstallEntry(systemDir, saverName, HKEY_CURRENT_USER);
    return result;
}

ResultCode writeUninstallEntry(const std::string& systemDir, const std::string& saverName,
                               HKEY root) {
    // An empty name would make the key path the shared Uninstall key itself.
    if (saverName.empty()) return kErrUninstallNotWritten;
    const std::string displayName = makeSaverDisplayName(saverName);
    const std::string command = uninstallCommand(systemDir, saverName);
    const WindowsVersionFlags flags = windowsVersionFlags(readWindowsVersion());
    const std::string written = uninstallCommandToWrite(
        command, flags, usesShortUninstallCommand(flags) ? shortFormOf(command) : std::string());

    HKEY opened = nullptr;
    // RegCreateKeyExA opens the key when it already exists, so a reinstall overwrites both values
    // in place.
    if (::RegCreateKeyExA(root, uninstallKeyPath(saverName).c_str(), 0, nullptr,
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &opened,
                          nullptr) != ERROR_SUCCESS) {
        return kErrUninstallNotWritten;
    }
    UniqueKey key(opened);
    // The display name is written first; when the command then fails, the key stays holding only
    // the display name.
    if (!setString(key.get(), kDisplayNameValue, displayName) ||
        !setString(key.get(), kUninstallStringValue, written)) {
        return kErrUninstallNotWritten;
    }
    return kOk;
}

ResultCode unregisterUninstall(const std::string& saverName) {
    // Because an HKLM key that does not open returns 0, HKCU is tried only when the HKLM key
    // opened but could not be cleared.
    ResultCode result = removeUninstallEntry(saverName, HKEY_LOCAL_MACHINE);
    if (result != kOk) result = removeUninstallEntry(saverName, HKEY_CURRENT_USER);
    return result;
}

ResultCode removeUninstallEntry(const std::string& saverName, HKEY root) {
    // An empty name would name the list of every installed program.
    if (saverName.empty()) return kErrUninstallNotRemoved;
    const std::string path = uninstallKeyPath(saverName);
    bool valuesDeleted = false;
    {
        HKEY opened = nullptr;
        if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) {
            return kOk;  // nothing to remove here
        }
        UniqueKey key(opened);
        // The && skips the second deletion when the first fails, and the key is then left in
        // place.
        valuesDeleted = ::RegDeleteValueA(key.get(), kDisplayNameValue) == ERROR_SUCCESS &&
                        ::RegDeleteValueA(key.get(), kUninstallStringValue) == ERROR_SUCCESS;
    }
    if (!valuesDeleted) return kErrUninstallNotRemoved;
    return deleteKeyTree(root, path) ? kOk : kErrUninstallNotRemoved;
}

bool uninstallEntryIn(const std::string& saverName, HKEY root) {
    if (saverName.empty()) return false;
    HKEY opened = nullptr;
    // Read access only, so a key the user may not change still counts as present.
    if (::RegOpenKeyExA(root, uninstallKeyPath(saverName).c_str(), 0, KEY_READ, &opened) !=
        ERROR_SUCCESS) {
        return false;
    }
    UniqueKey key(opened);
    return true;
}
