#include "flash/flash_player_detection.h"

#include <vector>

#include "sys/file_operations.h"
#include "sys/win_handle.h"
#include "ui/activex_container.h"

const CLSID kShockwaveFlashClsid = {
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

namespace {

DWORD probePause = 500;

// Major and revision of the last answer a control gave in this process; -1 while none did.
struct VersionCache {
    int major = -1;
    int revision = -1;
};
VersionCache versionCache;

// One attempt: false when the control could not be created (worth another attempt); true once
// a control existed, with answered telling whether its answer gave a version.
bool askControlOnce(FlashPlayerVersion& version, bool& answered) {
    answered = false;
    std::unique_ptr<ActiveXControl> control =
        ActiveXControl::create(kShockwaveFlashClsid, nullptr, RECT{});
    if (!control) return false;
    std::string text;
    if (FAILED(control->callWithTexts(L"GetVariable", {"$version"}, &text))) return true;
    int major = 0;
    int revision = 0;
    const bool parsed = parseFlashVersionString(text, major, revision);
    version.major = major;  // partial values are allowed: callers look at them only when found
    version.revision = revision;
    if (!parsed) return true;
    versionCache = {major, revision};
    version.found = true;
    answered = true;
    return true;
}

}  // namespace

ResultCode findFlashOCXFilePath(std::string& path) {
    path.clear();
    HKEY opened = nullptr;
    // Full access, as the registry component asks by default: where the key is read-only to
    // this user the lookup fails and the control-based probe decides.
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, kFlashControlRegistration, 0, KEY_ALL_ACCESS, &opened) ==
        ERROR_SUCCESS) {
        UniqueKey key(opened);
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExA(key.get(), nullptr, nullptr, &type, nullptr, &size) ==
                ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
            std::vector<char> buffer(size + 1, '\0');
            if (::RegQueryValueExA(key.get(), nullptr, nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer.data()),
                                   &size) == ERROR_SUCCESS) {
                path = buffer.data();  // up to the first NUL, whether or not one was stored
            }
        }
    }
    return path.empty() ? kErrFlashPlayerNeeded : kOk;
}

void getFlashPlayerVersionInfoFromFileProperties(FlashPlayerVersion& version) {
    version.major = 0;
    version.revision = 0;
    std::string path;
    if (findFlashOCXFilePath(path) == kOk && fileExists(path)) {
        version.found = true;
        myGetFileVersion(path, version.major, version.revision);
    }
}

ResultCode getFlashPlayerVersionFromControl(FlashPlayerVersion& version, int attempts) {
    if (versionCache.major != -1) {
        version = {true, versionCache.major, versionCache.revision};
        return kOk;
    }
    version = {};
    ResultCode result = kOk;
    bool controlExisted = false;
    for (int attempt = 0; attempt < attempts && !controlExisted; ++attempt) {
        ::Sleep(probePause);
        bool answered = false;
        controlExisted = askControlOnce(version, answered);
        result = answered ? kOk : kErrFlashPlayerNeeded;
    }
    return result;
}

void getFlashPlayerVersion(FlashPlayerVersion& version, int attempts) {
    version = {};
    getFlashPlayerVersionInfoFromFileProperties(version);
    if (version.major <= 0) getFlashPlayerVersionFromControl(version, attempts);
}

ResultCode probeFlashPlayerControl(bool& found, int attempts) {
    FlashPlayerVersion scratch;
    const ResultCode result = getFlashPlayerVersionFromControl(scratch, attempts);
    found = scratch.found;
    return result;
}

void setFlashProbePause(DWORD milliseconds) {
    probePause = milliseconds;
}

bool cachedFlashPlayerVersion(int& major, int& revision) {
    major = versionCache.major;
    revision = versionCache.revision;
    return versionCache.major != -1;
}
