// What the Wine prefix holds, taken before and after an installer run so that the two can be
// compared: every file and folder of drive C: as a 64-bit program sees them, and every key and
// value under HKLM and HKCU.
//
// Files are seen with the WOW64 file redirection switched off, so the native system folder is
// C:\windows\system32 and the 32-bit one C:\windows\syswow64, each under its own name. The
// registry is read as saved from its roots, whose tree holds the 32-bit view's keys under their
// Wow6432Node keys: one copy holds both views, each key once.
//
// Wine's own churn, which no run owns and the snapshot leaves out, all of it (a run of the
// suite showed nothing else move):
// - the registry's time stamps: a key's time and its "#time" line, which Wine moves when it
//   rewrites a key without changing what it holds;
// - volatile keys, which Wine's saved copy does not hold: HKLM\HARDWARE, and the display
//   driver's keys under HKLM\System\CurrentControlSet\Control\Video, made when the first
//   windowed program meets the display;
// - a folder's own last-write time, which moves whenever an entry in it comes or goes; the
//   entries themselves are compared.
// Nothing in C:\windows\temp or C:\windows\logs is left out: no run wrote there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct FileState {
    bool folder = false;
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;
    std::uint32_t attributes = 0;
    std::optional<std::uint64_t> contentHash;  // only for files up to kHashedFileSizeLimit
};

struct ValueState {
    std::uint32_t type = 0;
    std::uint64_t dataHash = 0;
};

// Paths are UTF-8. Files: "C:\windows\win.ini", folders with their trailing backslash
// ("C:\ProgramData\"). Keys: "HKLM\Software\Wow6432Node\Microsoft". Values: their key's path and
// their name ("" for the default value).
struct PrefixSnapshot {
    std::map<std::string, FileState> files;
    std::map<std::string, bool> keys;  // the value is unused: a set that keeps the map's order
    std::map<std::pair<std::string, std::string>, ValueState> values;
    std::string error;  // why the snapshot is incomplete; empty when it is whole
};

// Content beyond a quarter MiB is judged by size, last-write time and attributes alone: the
// prefix's large files are Wine's own libraries and fonts (about 1.2 GB), which no run writes
// without changing their time, and hashing them would make each snapshot take seconds. Below it
// lie every file a run or a test plants (about 100 MB in a fresh prefix).
constexpr std::uint64_t kHashedFileSizeLimit = 256 * 1024;

// scratchFolder (with its trailing backslash) takes the registry's saved copies for a moment;
// outside drive C:, so that they never show in a snapshot.
PrefixSnapshot takePrefixSnapshot(const std::string& scratchFolder);

// Adds the keys and values of a registry key saved by Wine (RegSaveKey) under rootName
// ("HKLM"): every key with its parents, every value with its type and a hash of its data.
void addRegistryText(const std::string& text, const std::string& rootName,
                     PrefixSnapshot& snapshot);

enum class ChangeKind { Added, Removed, Changed };
enum class ChangeArea { File, Key, Value };

struct PrefixChange {
    ChangeKind kind = ChangeKind::Changed;
    ChangeArea area = ChangeArea::File;
    std::string path;       // a file's or folder's path, or the key of a key or value
    std::string valueName;  // a value's name
    bool folder = false;    // a file-system folder (its path ends with "\")
    std::string detail;     // what changed, for a Changed entry
};

std::vector<PrefixChange> differences(const PrefixSnapshot& before, const PrefixSnapshot& after);

// One line: "added file C:\x.txt", "changed value HKLM\...\Key \"Name\" (data)".
std::string describe(const PrefixChange& change);

}  // namespace e2e
