/*
 * Turns one packaged entry into decisions for extraction. destinationFor maps the entry's kind to
 * a target path and, for the engine under WOW64, a second path. The name checks refuse separators,
 * dot-only parts and device or stream names. storedSizeOf turns an inclusive offset pair into a
 * byte count, and nativeCopyOutcome turns the system error of a failed copy into a result code.
 * Paths are built by plain concatenation, with no separator added between folder and name.
 */
#include "package/extraction_rules.h"

#include <limits>

#include "sys/path_text.h"

namespace {
// Windows error numbers, as CopyFileA leaves them for GetLastError.
constexpr std::uint32_t kErrorGenFailure = 31;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorLockViolation = 33;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Windows drops trailing dots and blanks from a path part, so "..", ".. " and ". ." all name
// the parent, and "." or " " the folder itself.
bool isDotsOnly(const std::string& part) {
    return part.find_first_not_of(". ") == std::string::npos;
}

// Gives the index where the file name begins, just after the last "\", "/" or ":", or 0 when there
// is none; "C:a.txt" gives 2.
std::size_t fileNameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

Destination destinationFor(const PackageEntry& entry, const InstallerFolders& folders,
                           const std::string& saverDataDir, int osCode) {
    Destination d;
    const std::string& name = entry.name;
    // Unknown kinds leave both paths empty and set kErrNoDestination, which extractEntry reports
    // with the entry's name.
    switch (entry.kind) {
        case kKindSaverData:
        case kKindSaverData5:
        case kKindSaverData6:
        case kKindSaverData10:
            d.path = saverDataDir + name;
            break;
        case kKindSystem:
            d.path = folders.systemDir + name;
            if (osCode == kOsWow64) d.secondPath = folders.sysNativeDir + name;
            break;
        case kKindFlashOrVendor:
            if (name == kFlashInstallerName10 || name == kFlashInstallerName) {
                d.path = folders.workDir + name;
            } else {
                // Any other name of this kind goes to the vendor data folder with its extension
                // made ".dll", so "x.dat" becomes "x.dll".
                d.path = folders.vendorDataDir + replaceExtension(name, ".dll");
            }
            break;
        case kKindLibrary:
            d.path = folders.workDir +
                     (name == kImplodeLibraryStoredName ? std::string(kImplodeLibraryDllName) : name);
            break;
        case kKindWorkDir:
            d.path = folders.workDir + name;
            break;
        default:
            d.result = kErrNoDestination;
            break;
    }
    return d;
}

std::string extensionOf(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    const std::size_t dot = path.rfind('.');
    // A dot before the start of the file name belongs to a folder, so "a.b\file" has no extension.
    if (dot == std::string::npos || dot < start) return std::string();
    return path.substr(dot);
}

std::string replaceExtension(const std::string& name, const std::string& extension) {
    const std::size_t start = fileNameStart(name);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < start) return name + extension;
    return name.substr(0, dot) + extension;
}

bool deletedOnceBeforeExtraction(const std::string& destination) {
    // The comparison is exact, so ".DLL" takes the retrying delete.
    return extensionOf(destination) == ".dll";
}

std::string previewEntryName(const std::string& name, std::uint8_t installMode) {
    std::string renamed = name;
    if (installMode == kInstallModeBitmap) renamed = replaceExtension(name, ".BMP");
    if (installMode == kInstallModeJpeg) renamed = replaceExtension(name, ".jpg");
    // The cut comes after the rename, so a name near the limit can lose the end of its new
    // extension.
    if (renamed.size() > 255) renamed.resize(255);
    return renamed;
}

bool isSafeEntryName(const std::string& name) {
    if (name.find_first_of("\\/") != std::string::npos) return false;
    // An empty name passes the separator test, but isDotsOnly counts "" as dot-only, so it is
    // refused.
    return !isDotsOnly(name) && !isDeviceOrStreamName(name);
}

bool isSafeDataFileName(const std::string& name) {
    if (name.empty()) return true;           // an empty name writes nothing
    if (isSeparator(name[0])) return false;  // rooted, or a "\\server\share" path
    std::size_t partStart = 0;
    // The <= also visits the empty part after a trailing separator: "dir\" gives "dir" and then
    // "".
    while (partStart <= name.size()) {
        std::size_t partEnd = partStart;
        while (partEnd < name.size() && !isSeparator(name[partEnd])) ++partEnd;
        const std::string part = name.substr(partStart, partEnd - partStart);
        // Refuses "..", "..." and ".. ", while a single "." part is allowed.
        if (!part.empty() && isDotsOnly(part) && part.find("..") != std::string::npos) {
            return false;
        }
        // A drive, a stream or a device, as the file or as one of its folders.
        if (isDeviceOrStreamName(part)) return false;
        partStart = partEnd + 1;
    }
    return true;
}

ResultCode storedSizeOf(std::int32_t startOffset, std::int32_t endOffset, std::uint32_t& size) {
    // Done in 64 bits, the subtraction cannot overflow. Start 100 and end 199 give 100. An end
    // below the start gives 0 or less, and INT32_MIN to INT32_MAX gives 2^32; both are refused.
    const std::int64_t wide = std::int64_t{endOffset} - std::int64_t{startOffset} + 1;
    if (wide <= 0 || wide > std::numeric_limits<std::int32_t>::max()) return kErrNoMemory;
    size = static_cast<std::uint32_t>(wide);
    return kOk;
}

NativeCopyOutcome nativeCopyOutcome(bool copied, std::uint32_t systemError) {
    if (copied) return {};
    if (systemError == kErrorSharingViolation || systemError == kErrorLockViolation) {
        return {kErrSaverInUse, false};
    }
    // A result code is positive for a system error; a number that is none (0) or would read
    // as one of the installer's own negative codes is reported as a general failure.
    const bool usable = systemError != 0 && systemError <= std::numeric_limits<ResultCode>::max();
    return {static_cast<ResultCode>(usable ? systemError : kErrorGenFailure), true};
}
