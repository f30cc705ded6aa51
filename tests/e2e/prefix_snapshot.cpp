#include "tests/e2e/prefix_snapshot.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tests/e2e/file_access.h"

namespace e2e {
namespace {

// Deeper than any folder or key of a fresh prefix; a link that leads back up stops here.
constexpr int kMaxDepth = 48;

// The 64-bit FNV offset basis and prime. Every hash starts from the basis, and fnv1a can be
// chained across blocks by passing the previous result back in.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a, 64 bits: enough to tell two versions of a small file apart, and no library needed.
std::uint64_t fnv1a(const unsigned char* bytes, std::size_t count, std::uint64_t hash) {
    // XOR, then multiply, for each byte, which is the FNV-1a order; the multiplication wraps
    // modulo 2^64.
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

std::string utf8Of(const std::wstring& text) {
    if (text.empty()) return {};
    // One call sizes the UTF-8 buffer and a second call fills it.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

std::optional<std::uint64_t> contentHashOf(const std::wstring& path) {
    // Sharing read, write and delete lets a file that another process holds open still be hashed.
    // A file that cannot be opened gets no hash rather than failing the snapshot.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<unsigned char> block(64 * 1024);
    std::uint64_t hash = kFnvOffset;
    DWORD read = 0;
    // Reads 64 KiB blocks until ReadFile fails or returns 0 bytes at end of file. Each block is
    // folded into the running hash, so the result equals hashing the whole file at once.
    while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr) &&
           read > 0) {
        hash = fnv1a(block.data(), read, hash);
    }
    CloseHandle(file);
    return hash;
}

void walkFolder(const std::wstring& folder, const std::string& folderText, int depth,
                PrefixSnapshot& snapshot) {
    // depth counts folder levels below C:\; beyond kMaxDepth the walk returns without recording
    // anything.
    if (depth > kMaxDepth) return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> subfolders;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        FileState state;
        state.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        state.attributes = found.dwFileAttributes;
        state.lastWrite = (std::uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) |
                          found.ftLastWriteTime.dwLowDateTime;
        const std::wstring path = folder + name;
        if (state.folder) {
            // A folder's own time moves whenever an entry comes or goes; the entries tell that.
            state.lastWrite = 0;
            snapshot.files[folderText + utf8Of(name) + "\\"] = state;
            // Reparse-point folders are recorded but not entered, so that a junction is neither
            // walked twice nor followed in a loop.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                subfolders.push_back(name);
            }
            continue;
        }
        state.size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
        // Files above the limit keep contentHash empty, and two empty hashes compare equal in
        // fileDetail.
        if (state.size <= kHashedFileSizeLimit) state.contentHash = contentHashOf(path);
        snapshot.files[folderText + utf8Of(name)] = state;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Subfolders are walked after FindClose, so only one search handle is open at a time.
    for (const std::wstring& name : subfolders) {
        walkFolder(folder + name + L"\\", folderText + utf8Of(name) + "\\", depth + 1, snapshot);
    }
}

// Wine writes a saved key in the text form of its registry files: one line "[key\\path] time"
// for each key that has values or no sub-keys, lines of its own that begin with "#" (the key's
// time stamp, "#link"), then one line per value, "name"=data or @=data, long data continued on
// lines that end in a backslash. Key time stamps are left out on purpose: Wine moves them when
// it rewrites a key without changing what it holds.
std::string unescaped(std::string_view text) {
    std::string result;
    // Removes one backslash before each backslash, quote or bracket: the text a\\b becomes a\b,
    // while a\n stays a\n.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() &&
            std::string_view("\\\"[]").find(text[i + 1]) != std::string_view::npos) {
            ++i;
        }
        result += text[i];
    }
    return result;
}

std::uint32_t valueTypeOf(std::string_view data) {
    if (!data.empty() && data[0] == '"') return REG_SZ;
    if (data.rfind("dword:", 0) == 0) return REG_DWORD;
    if (data.rfind("hex:", 0) == 0) return REG_BINARY;
    // For hex(n): and str(n):, the type is the hex number after the four-character prefix, and
    // strtoul stops at the closing parenthesis; hex(7):... gives 7, which is REG_MULTI_SZ.
    if (data.rfind("hex(", 0) == 0 || data.rfind("str(", 0) == 0) {
        return static_cast<std::uint32_t>(
            std::strtoul(std::string(data.substr(4)).c_str(), nullptr, 16));
    }
    // Data with any other prefix counts as REG_NONE.
    return REG_NONE;
}

void addKeyAndParents(const std::string& path, PrefixSnapshot& snapshot) {
    // Each backslash marks a parent: HKLM\A\B adds HKLM and HKLM\A, then HKLM\A\B itself, so a key
    // saved without lines for its parents still has them.
    for (std::size_t end = path.find('\\'); end != std::string::npos;
         end = path.find('\\', end + 1)) {
        snapshot.keys[path.substr(0, end)] = true;
    }
    snapshot.keys[path] = true;
}

std::vector<std::string> logicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool continued = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view part(text.data() + start, end - start);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        // A continuation line's leading spaces are dropped before it is joined to the line above.
        if (continued) part.remove_prefix(std::min(part.find_first_not_of(' '), part.size()));
        line += part;
        continued = !line.empty() && line.back() == '\\' && line[0] != '[';
        if (continued) {
            line.pop_back();
        } else {
            lines.push_back(std::move(line));
            line.clear();
        }
        start = end + 1;
    }
    // Text that ends in the middle of a continuation keeps what has been gathered as its last
    // line.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

bool enableBackupPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds even when the privilege is not held, and sets
    // ERROR_NOT_ALL_ASSIGNED instead; the GetLastError check catches that case.
    const bool enabled =
        LookupPrivilegeValueA(nullptr, "SeBackupPrivilege", &privileges.Privileges[0].Luid) &&
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

// One saved copy of the root, read back. A walk key by key through the registry functions
// takes seconds under Wine (tens of thousands of server round trips); saving the root is one.
// Wine's saved copy leaves out volatile keys (HKLM\HARDWARE and the like), which are made
// afresh at each start and which no installer writes.
bool addSavedRoot(HKEY root, const char* rootName, const std::string& scratchFolder,
                  PrefixSnapshot& snapshot) {
    const std::string path = scratchFolder + "registry " + rootName + " " +
                             std::to_string(GetCurrentProcessId()) + ".txt";
    // RegSaveKey fails if the file already exists, so any leftover is deleted first; the process
    // id keeps concurrent test processes apart.
    DeleteFileA(path.c_str());
    const LONG saved = RegSaveKeyA(root, path.c_str(), nullptr);
    const std::string text = readText(path);
    // The file is read and deleted before the result is checked, so nothing is left behind on
    // failure.
    DeleteFileA(path.c_str());
    // A missing or different header also counts as a failure, because the parser expects Wine's
    // text format.
    if (saved != ERROR_SUCCESS || text.rfind("WINE REGISTRY Version 2", 0) != 0) {
        snapshot.error = std::string("saving ") + rootName + " to " + path + " failed (" +
                         std::to_string(saved) + ")";
        return false;
    }
    addRegistryText(text, rootName, snapshot);
    return true;
}
std::string fileDetail(const FileState& before, const FileState& after) {
    std::string detail;
    const auto add = [&detail](const std::string& part) {
        detail += detail.empty() ? part : ", " + part;
    };
    // Every differing field is listed, separated by commas, for example "size 10 -> 12, content,
    // last-write time".
    if (before.folder != after.folder) add(after.folder ? "now a folder" : "now a file");
    if (before.size != after.size) {
        add("size " + std::to_string(before.size) + " -> " + std::to_string(after.size));
    }
    if (before.contentHash != after.contentHash) add("content");
    if (before.lastWrite != after.lastWrite) add("last-write time");
    if (before.attributes != after.attributes) {
        add("attributes " + std::to_string(before.attributes) + " -> " +
            std::to_string(after.attributes));
    }
    return detail;
}

std::string valueDetail(const ValueState& before, const ValueState& after) {
    // A type change is reported alone; the data hashes are compared only when the types agree.
    if (before.type != after.type) {
        return "type " + std::to_string(before.type) + " -> " + std::to_string(after.type);
    }
    return before.dataHash != after.dataHash ? "data" : "";
}

}  // namespace

void addRegistryText(const std::string& text, const std::string& rootName,
                     PrefixSnapshot& snapshot) {
    std::string key;
    for (const std::string& line : logicalLines(text)) {
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = line.rfind(']');
            // A key line without a closing bracket after its first character is ignored. Otherwise
            // the unescaped text between the brackets is appended to the root, so [Software] under
            // HKLM gives HKLM\Software.
            if (close == std::string::npos || close < 1) continue;
            key = rootName + "\\" + unescaped(std::string_view(line).substr(1, close - 1));
            addKeyAndParents(key, snapshot);
            continue;
        }
        if (key.empty()) continue;  // the file's own first line
        std::string name;
        std::size_t equals = std::string::npos;
        if (line.rfind("@=", 0) == 0) {
            // "@=" is the default value: its name stays empty and its data starts after the "=" at
            // index 1.
            equals = 1;
        } else if (line[0] == '"') {
            std::size_t i = 1;
            while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
            // A name that is not followed directly by "=" is skipped.
            if (i + 1 >= line.size() || line[i + 1] != '=') continue;
            name = unescaped(std::string_view(line).substr(1, i - 1));
            equals = i + 1;
        } else {
            continue;
        }
        // The data is the raw text after "=", escapes included; only its type and its hash are
        // kept.
        const std::string_view data = std::string_view(line).substr(equals + 1);
        ValueState state;
        state.type = valueTypeOf(data);
        state.dataHash =
            fnv1a(reinterpret_cast<const unsigned char*>(data.data()), data.size(), kFnvOffset);
        snapshot.values[{key, name}] = state;
    }
}

PrefixSnapshot takePrefixSnapshot(const std::string& scratchFolder) {
    PrefixSnapshot snapshot;
    // This thread only, and only for the walk: with the redirection on, C:\windows\system32
    // would show the 32-bit folder a second time and the native one not at all.
    void* redirection = nullptr;
    const bool redirectionOff = Wow64DisableWow64FsRedirection(&redirection) != FALSE;
    // Only drive C: is walked. The wide path is used for the API, while the UTF-8 text becomes the
    // snapshot keys.
    walkFolder(L"C:\\", "C:\\", 0, snapshot);
    if (redirectionOff) Wow64RevertWow64FsRedirection(redirection);

    // Files are walked before the privilege check, so a snapshot that fails on the registry still
    // holds every file, with error set.
    if (!enableBackupPrivilege()) {
        snapshot.error = "the backup privilege, which saving a registry key needs, is not held";
        return snapshot;
    }
    // HKCU is saved only if HKLM succeeded, so error keeps the first failure.
    if (!addSavedRoot(HKEY_LOCAL_MACHINE, "HKLM", scratchFolder, snapshot)) return snapshot;
    if (!addSavedRoot(HKEY_CURRENT_USER, "HKCU", scratchFolder, snapshot)) return snapshot;

    return snapshot;
}

std::vector<PrefixChange> differences(const PrefixSnapshot& before, const PrefixSnapshot& after) {
    std::vector<PrefixChange> changes;
    // Paths found only in before are Removed. Paths found in both, with any detail, are Changed
    // and take their folder flag from after.
    for (const auto& [path, state] : before.files) {
        const auto found = after.files.find(path);
        if (found == after.files.end()) {
            changes.push_back({ChangeKind::Removed, ChangeArea::File, path, {}, state.folder, {}});
        } else if (const std::string detail = fileDetail(state, found->second); !detail.empty()) {
            changes.push_back(
                {ChangeKind::Changed, ChangeArea::File, path, {}, found->second.folder, detail});
        }
    }
    // Paths found only in after are Added.
    for (const auto& [path, state] : after.files) {
        if (!before.files.count(path)) {
            changes.push_back({ChangeKind::Added, ChangeArea::File, path, {}, state.folder, {}});
        }
    }
    // Keys carry no state, so they are only ever added or removed, never changed.
    for (const auto& [path, unused] : before.keys) {
        if (!after.keys.count(path)) {
            changes.push_back({ChangeKind::Removed, ChangeArea::Key, path, {}, false, {}});
        }
    }
    for (const auto& [path, unused] : after.keys) {
        if (!before.keys.count(path)) {
            changes.push_back({ChangeKind::Added, ChangeArea::Key, path, {}, false, {}});
        }
    }
    // Values, keyed by (key, name), follow the same pattern as files.
    for (const auto& [where, state] : before.values) {
        const auto found = after.values.find(where);
        if (found == after.values.end()) {
            changes.push_back(
                {ChangeKind::Removed, ChangeArea::Value, where.first, where.second, false, {}});
        } else if (const std::string detail = valueDetail(state, found->second); !detail.empty()) {
            changes.push_back(
                {ChangeKind::Changed, ChangeArea::Value, where.first, where.second, false, detail});
        }
    }
    for (const auto& [where, state] : after.values) {
        if (!before.values.count(where)) {
            changes.push_back(
                {ChangeKind::Added, ChangeArea::Value, where.first, where.second, false, {}});
        }
    }
    // The order is files, then keys, then values, each in the maps' sorted order.
    return changes;
}

std::string describe(const PrefixChange& change) {
    static const char* const kinds[] = {"added", "removed", "changed"};
    // Indexes by the enum's value, so kinds must follow ChangeKind's order: Added, Removed,
    // Changed.
    std::string line = kinds[static_cast<int>(change.kind)];
    switch (change.area) {
        case ChangeArea::File:
            line += change.folder ? " folder " : " file ";
            line += change.path;
            break;
        case ChangeArea::Key:
            line += " key " + change.path;
            break;
        case ChangeArea::Value:
            // For example, removed value HKCU\Software\X "Name"; the default value shows as "".
            line += " value " + change.path + " \"" + change.valueName + "\"";
            break;
    }
    // Only Changed entries carry a detail, which is appended in parentheses.
    if (!change.detail.empty()) line += " (" + change.detail + ")";
    return line;
}

}  // namespace e2e
