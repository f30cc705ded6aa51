// Registers the substitute Flash control in the test prefix as the real control is registered:
// HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32, default value the
// library's Windows path, ThreadingModel Apartment. Used by the tests and by the substitute
// installer.
#pragma once

#include <windows.h>

#include <string>

inline constexpr char kFakeFlashClsidKey[] = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";

inline bool registerFakeFlashControl(const std::string& libraryPath) {
    HKEY key = nullptr;
    const std::string path = std::string(kFakeFlashClsidKey) + "\\InprocServer32";
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const char apartment[] = "Apartment";
    bool ok = ::RegSetValueExA(key, nullptr, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(libraryPath.c_str()),
                               static_cast<DWORD>(libraryPath.size() + 1)) == ERROR_SUCCESS;
    ok = ok && ::RegSetValueExA(key, "ThreadingModel", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(apartment),
                                sizeof apartment) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
}

inline void unregisterFakeFlashControl() {
    const std::string path = std::string(kFakeFlashClsidKey) + "\\InprocServer32";
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
    ::RegDeleteKeyA(HKEY_CLASSES_ROOT, kFakeFlashClsidKey);
}
