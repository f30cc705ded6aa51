#include "package/working_copy.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

#include "package/entry_extraction.h"
#include "package/extraction_rules.h"
#include "package/header_position.h"
#include "package/installer_size.h"
#include "package/package_integrity.h"
#include "package/saver_removal.h"
#include "sys/file_operations.h"
#include "sys/file_stream.h"
#include "sys/install_error.h"

namespace {

constexpr int kWorkingCopyDeleteAttempts = 100;

std::string runningExecutablePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return {};
    return std::string(path, length);
}

// One block of the installer at a time: the package is never held in memory whole. Static: the
// copy runs once, on the one thread.
std::uint8_t block[kIntegrityBlockSize];

// The copy is made here rather than by CopyFileA so that the package check rides along: every
// byte passes through memory for the copy anyway, and a pass of its own over the file would cost
// several times the check.
ResultCode copyCheckingPackage(RunState& run) {
    prepareFileCopy(run.installerPath, run.workingCopy);
    FileStream source;
    FileStream target;
    ResultCode result = source.open(run.installerPath, FileStream::Mode::ReadShared);
    if (result == kOk) result = target.open(run.workingCopy, FileStream::Mode::Create);
    PackageIntegrityScan scan(static_cast<std::uint32_t>(packageHeaderPosition()), 0);
    std::size_t got = sizeof block;
    while (result == kOk && got == sizeof block) {
        result = source.readSome(block, sizeof block, got);
        if (result == kOk && got != 0) result = target.write(block, got);
        // After the write: the scan sets the package's crc field to zero in its block.
        if (result == kOk) scan.add(std::span(block, got));
    }
    if (result == kOk) result = target.close();
    if (result == kOk) run.packageCheck = scan.outcome();
    return result;
}

}  // namespace

std::int64_t packageHeaderPosition() {
    return installerSizeInBytes();
}

void setInstallerPaths(RunState& run) {
    if (run.installerPath.empty()) run.installerPath = runningExecutablePath();
    run.workingCopy = run.folders.workDir + "temp.dat";
}

ResultCode makeWorkingCopy(RunState& run) {
    run.packageCheck = PackageCheckOutcome::NotChecked;
    ResultCode result = deleteFileWithRetries(run.workingCopy, kWorkingCopyDeleteAttempts);
    if (result == kOk) result = copyCheckingPackage(run);
    // The message does not depend on the failure; the caller gets the real code.
    if (result != kOk) showInstallError(kErrWorkingCopy, run.workingCopy);
    return result;
}

ResultCode readInstallerHeader(RunState& run) {
    FileStream stream;
    if (const ResultCode rc = stream.open(run.workingCopy, FileStream::Mode::Read); rc != kOk) {
        showInstallError(rc, run.workingCopy);
        return rc;
    }
    std::array<std::uint8_t, kInstallerHeaderSize> bytes{};
    std::size_t got = 0;
    ResultCode result = stream.seek(packageHeaderPosition());
    if (result == kOk) result = stream.readSome(bytes.data(), bytes.size(), got);
    if (result != kOk) {
        showInstallError(result, run.workingCopy);
        return result;  // the stream closes the file
    }
    if (got < bytes.size()) {
        showInstallError(kErrShortHeader, run.workingCopy);
        return kErrShortHeader;
    }
    run.header = decodeInstallerHeader(HeaderBytes(bytes));
    // A package that carries a checksum is checked whole before anything is extracted from it;
    // one without (from another or an older tool) is read as it is.
    if (decodePackageChecksum(HeaderBytes(bytes)) &&
        run.packageCheck != PackageCheckOutcome::Passed) {
        showInstallError(kErrPackageDamaged, run.workingCopy);
        return kErrPackageDamaged;  // the stream closes the file
    }
    result = extractEntry(run, stream, kSlotImplodeLibrary, nullptr);
    if (const ResultCode rc = stream.close(); rc != kOk && result == kOk) {
        showInstallError(rc, run.workingCopy);
        result = rc;
    }
    return result;
}

void setSaverPaths(RunState& run) {
    run.saverName = saverNameOf(run.header);
    run.saverDataDir = saverDataDirOf(run.folders.vendorDataDir, run.saverName);
    const std::string& dataFileName = run.header.entries[kSlotSaverData].name;
    run.saverDataFilePath.clear();
    if (!dataFileName.empty() && isSafeEntryName(dataFileName)) {
        run.saverDataFilePath = run.folders.workDir + dataFileName;
    }
}

ResultCode checkSaverName(const RunState& run) {
    if (isSafeEntryName(run.saverName)) return kOk;
    showInstallError(kErrUnsafeName, run.saverName);
    return kErrUnsafeName;
}

ResultCode checkSaverDataFileName(const RunState& run) {
    const std::string& name = run.header.entries[kSlotSaverData].name;
    if (name.empty() || isSafeEntryName(name)) return kOk;
    showInstallError(kErrUnsafeName, name);
    return kErrUnsafeName;
}
