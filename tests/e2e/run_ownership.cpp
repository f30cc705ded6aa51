/*
 * Decides whether one difference between two snapshots may be left by an installer run. ownedByRun
 * sends file changes to the file rules and keys and values to the uninstall-entry rule. All
 * comparisons fold ASCII case through sameText. ownedPlacesOfThisPrefix collects the folder names
 * the file rules compare against.
 */
#include "tests/e2e/run_ownership.h"

#include <windows.h>

#include <shlobj.h>

#include "tests/e2e/prefix_folders.h"

namespace e2e {
namespace {

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kUninstallKey32[] =
    "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Only A to Z are folded; every other byte must match exactly.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && sameText(text.substr(0, prefix.size()), prefix);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           sameText(text.substr(text.size() - suffix.size()), suffix);
}

// The key itself or one below it; "...\Coral Reef 2" is not below "...\Coral Reef".
bool atOrBelowKey(const std::string& path, const std::string& key) {
    return sameText(path, key) || startsWith(path, key + "\\");
}

// The vendor folders count only as exact, added folder paths, so anything inside them fails this
// first rule. The saver rule matches the folder path with its trailing backslash, which covers the
// folder itself and everything under it.
bool ownedFile(const PrefixChange& change, const OwnedPlaces& places, const RunClaim& claim) {
    const std::string& path = change.path;
    if (change.kind == ChangeKind::Added && change.folder &&
        (sameText(path, places.localAppDataDir + "Norvale\\") ||
         sameText(path, places.vendorDataDir))) {
        return true;
    }
    if (!claim.saverName.empty() &&
        startsWith(path, places.vendorDataDir + claim.saverName + "\\")) {
        return true;
    }
    // The engine must be the exact file name in one of the two system folders; a folder of that
    // name does not count.
    if (!claim.engineName.empty() && !change.folder &&
        (sameText(path, places.systemDir32 + claim.engineName) ||
         sameText(path, places.nativeSystemDir + claim.engineName))) {
        return true;
    }
    // The find returns npos only when no backslash follows the Startup prefix. For example
    // "sub\1.lnk" under Startup is rejected because it is not directly in the folder.
    if (change.kind == ChangeKind::Removed && !change.folder &&
        startsWith(path, places.startupDir) && endsWith(path, ".lnk") &&
        path.find('\\', places.startupDir.size()) == std::string::npos) {
        return true;
    }
    return false;
}

// A run that claims no saver owns no registry change. HKLM is accepted only in the Wow6432Node
// view and HKCU only in the plain one.
bool ownedRegistryEntry(const PrefixChange& change, const RunClaim& claim) {
    if (claim.saverName.empty()) return false;
    return atOrBelowKey(change.path, "HKLM\\" + std::string(kUninstallKey32) + claim.saverName) ||
           atOrBelowKey(change.path, "HKCU\\" + std::string(kUninstallKey) + claim.saverName);
}

}  // namespace

bool ownedByRun(const PrefixChange& change, const OwnedPlaces& places, const RunClaim& claim) {
    return change.area == ChangeArea::File ? ownedFile(change, places, claim)
                                           : ownedRegistryEntry(change, claim);
}

OwnedPlaces ownedPlacesOfThisPrefix() {
    OwnedPlaces places;
    places.localAppDataDir = localAppDataDir();
    places.vendorDataDir = vendorDataDir();
    // With the redirection off, as the snapshot looks, each system folder has its own name.
    char folder[MAX_PATH] = {};
    GetSystemWow64DirectoryA(folder, MAX_PATH);
    places.systemDir32 = withBackslash(folder);
    places.nativeSystemDir = windowsDir() + "system32\\";
    places.startupDir = specialFolder(CSIDL_STARTUP);
    return places;
}

}  // namespace e2e
