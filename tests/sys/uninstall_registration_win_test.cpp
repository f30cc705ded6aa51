// The uninstall entry in a real registry (Wine's): where it lands, its two values exactly,
// and its removal. HKLM is refused by a protected DACL that lets everyone only read the key.
#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "sys/uninstall_registration.h"
#include "sys/win_handle.h"

namespace {

// The space in the folder shows that the written command gets no quotation marks. The trailing
// backslash is needed because the name is appended directly.
const char kSystemDir[] = "C:\\Program Files\\sys dir\\";
// Every lookup appends the saver name to this prefix, and the same relative path is used under
// HKLM and HKCU.
const std::string kBase = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// KEY_READ is enough to detect the key, so a key whose DACL allows only reading still counts as
// present.
bool keyExists(HKEY root, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, (kBase + name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The value's text, or "<none>".
std::string valueOf(HKEY root, const std::string& name, const char* value) {
    // The size passed is one below the buffer, so the zeroed last byte stays a terminator even for
    // a 1023-byte value stored without one.
    char data[1024] = {};
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, (kBase + name).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return "<none>";
    }
    UniqueKey key(opened);
    if (RegQueryValueExA(key.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return "<none>";
    }
    return data;
}

// Creates the saver's key and lets everyone only read it from now on.
void refuseWrites(HKEY root, const std::string& name) {
    HKEY opened = nullptr;
    // RegSetKeySecurity needs WRITE_DAC on the handle, which KEY_ALL_ACCESS includes.
    ASSERT_EQ(RegCreateKeyExA(root, (kBase + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    UniqueKey key(opened);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // An ASSERT here returns only from this helper, not from the calling test, which goes on
    // running.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        "D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    // The converted descriptor is allocated by the system and must be released with LocalFree.
    LocalFree(descriptor);
}

TEST(UninstallRegistration, WrittenUnderHklmWithTheTwoValuesExactly) {
    const std::string name = "Aquarium";
    EXPECT_EQ(registerUninstall(kSystemDir, name), kOk);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, name, "DisplayName"), "Aquarium Screen Saver");
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, name, "UninstallString"),
              "C:\\Program Files\\sys dir\\Aquarium.scr /u");  // no quotation marks
    // A successful HKLM write leaves no copy under HKCU.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, name));

    // A sub-key does not keep the entry from going.
    HKEY sub = nullptr;
    // The sub-key means removal has to delete a key that is not empty.
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, (kBase + name + "\\extra").c_str(), &sub),
              ERROR_SUCCESS);
    RegCloseKey(sub);
    EXPECT_EQ(unregisterUninstall(name), kOk);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, name));
    // Removing an entry that is already gone still reports kOk.
    EXPECT_EQ(unregisterUninstall(name), kOk);  // nothing left to remove
}

TEST(UninstallRegistration, HklmRefusedLandsUnderHkcu) {
    const std::string name = "Refused Machine Screen Saver";
    // The key exists before registration, but only for reading, so writing its values under HKLM
    // fails and registration falls back to HKCU.
    refuseWrites(HKEY_LOCAL_MACHINE, name);
    EXPECT_EQ(registerUninstall(kSystemDir, name), kOk);
    // The name already ends in " Screen Saver", so the display name equals it unchanged.
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, name, "DisplayName"), name);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, name, "UninstallString"),
              std::string(kSystemDir) + name + ".scr /u");
    // The HKLM key is still there but holds no DisplayName, because the writes were refused.
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, name, "DisplayName"), "<none>");
}

TEST(UninstallRegistration, BothRootsRefusedGiveMinus2201) {
    const std::string name = "Refused Everywhere";
    refuseWrites(HKEY_LOCAL_MACHINE, name);
    refuseWrites(HKEY_CURRENT_USER, name);
    EXPECT_EQ(registerUninstall(kSystemDir, name), kErrUninstallNotWritten);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, name, "DisplayName"), "<none>");
}

TEST(UninstallRegistration, AnHkcuEntryStaysWhenHklmHasNone) {
    const std::string name = "User Only";
    // writeUninstallEntry targets the given root only, with no fallback.
    ASSERT_EQ(writeUninstallEntry(kSystemDir, name, HKEY_CURRENT_USER), kOk);
    // unregisterUninstall reports kOk when HKLM holds nothing, and it leaves the HKCU entry in
    // place.
    EXPECT_EQ(unregisterUninstall(name), kOk);
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, name));
    EXPECT_EQ(removeUninstallEntry(name, HKEY_CURRENT_USER), kOk);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, name));
}

TEST(UninstallRegistration, AKeyWithoutDisplayNameIsNotRemoved) {
    const std::string name = "No Display Name";
    ASSERT_EQ(writeUninstallEntry(kSystemDir, name, HKEY_LOCAL_MACHINE), kOk);
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kBase + name).c_str(), 0, KEY_ALL_ACCESS, &opened),
              ERROR_SUCCESS);
    // Without DisplayName the key is not treated as this saver's entry, so removal refuses it and
    // its UninstallString stays.
    RegDeleteValueA(opened, "DisplayName");
    RegCloseKey(opened);

    EXPECT_EQ(removeUninstallEntry(name, HKEY_LOCAL_MACHINE), kErrUninstallNotRemoved);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, name, "UninstallString"),
              std::string(kSystemDir) + name + ".scr /u");
}

TEST(UninstallRegistration, AnEmptyNameNeverReachesTheListItself) {
    // An empty name would make the path the Uninstall key itself, so the write is refused.
    EXPECT_EQ(writeUninstallEntry(kSystemDir, "", HKEY_CURRENT_USER), kErrUninstallNotWritten);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "", "UninstallString"), "<none>");
    ASSERT_EQ(writeUninstallEntry(kSystemDir, "Kept", HKEY_LOCAL_MACHINE), kOk);
    // Removal with an empty name must not delete the whole list, and with it the "Kept" entry.
    EXPECT_EQ(removeUninstallEntry("", HKEY_LOCAL_MACHINE), kErrUninstallNotRemoved);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "Kept"));
}

}  // namespace
