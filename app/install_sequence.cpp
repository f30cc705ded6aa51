/*
 * Installs the screen saver as a chain of steps over the run's state, then tidies up and puts the
 * host into its final state. Each step helper returns a result code, and the first one that fails
 * decides the returned result. Between steps the host is asked whether a cancel is pending; status
 * text, launcher notices and the outcome go to it as well.
 */
#include "app/install_sequence.h"

#include <windows.h>

#include <shellapi.h>

#include "app/display_control_panel.h"
#include "package/abort_cleanup.h"
#include "package/entry_extraction.h"
#include "package/extraction_rules.h"
#include "package/saver_files.h"
#include "sys/file_operations.h"
#include "sys/file_stream.h"
#include "sys/install_error.h"
#include "sys/message_catalogue.h"
#include "sys/saver_folders.h"
#include "sys/uninstall_registration.h"
#include "ui/application.h"

namespace {

const std::string& slotName(const RunState& run, int slot) {
    return run.header.entries[slot].name;
}

// One of the copies: -16 without a source, the system's number when the copy fails.
ResultCode copyFromWorkDir(const RunState& run, int slot) {
    const std::string& name = slotName(run, slot);
    // Start-up extracted this slot only under a bare name; anything else is not ours to copy.
    if (name.empty() || !isSafeEntryName(name)) return kErrFileMissing;
    const std::string source = run.folders.workDir + name;
    if (!fileExists(source)) return kErrFileMissing;
    if (copyFileClearingAttributes(source, run.saverDataDir + name)) return kOk;
    const DWORD error = GetLastError();
    // A failed copy whose last error reads 0 still reports ERROR_GEN_FAILURE, so a failure is
    // never taken for success.
    return error != 0 ? static_cast<ResultCode>(error) : static_cast<ResultCode>(ERROR_GEN_FAILURE);
}

}  // namespace

std::string makeActiveSaverNotice(const std::string& engineName) {
    std::string notice = kMakeActiveSaverNotice + engineName;
    // push_back puts the NUL inside the text, so size() counts it: an engine named "a.scr" gives
    // 16 + 5 + 1 = 22 characters.
    notice.push_back('\0');
    return notice;
}

ResultCode readSaverDataRecord(RunState& run) {
    FileStream file;
    ResultCode result = file.open(run.saverDataFilePath, FileStream::Mode::Read);
    if (result == kOk) {
        result = file.readExact(run.saverDataRecord.bytes.data(), run.saverDataRecord.bytes.size());
    }
    file.close();
    if (result != kOk) showInstallError(result, run.saverDataFilePath);
    return result;
}

ResultCode writeSaverDataRecord(RunState& run, InstallProgress& progress) {
    progress.showStatus(kWritingSaverDataStatus);
    const std::string path = run.saverDataDir + kSaverDataRecordFileName;
    FileStream file;
    ResultCode result = file.open(path, FileStream::Mode::Create);
    if (result == kOk) {
        result = file.write(run.saverDataRecord.bytes.data(), run.saverDataRecord.bytes.size());
        // The close's result counts only when the write succeeded, so a write error is the one
        // reported.
        const ResultCode closed = file.close();
        if (result == kOk) result = closed;
    }
    if (result != kOk) showInstallError(result, path);
    return result;
}

ResultCode copyLicenseAndPostInstallFiles(RunState& run, const RunChoices& choices) {
    ResultCode result = kOk;
    if (choices.licenseShown) result = copyFromWorkDir(run, kSlotLicense);
    if (!choices.postInstallFile) return result;
    // Without a post-install file the licence copy's result stands; with one, a failed second copy
    // overrides it.
    if (const ResultCode rc = copyFromWorkDir(run, kSlotPostInstall); rc != kOk) return rc;
    return result;
}

void openPostInstallFile(RunState& run) {
    if (run.header.hasPostInstallFile == 0) return;
    const std::string& name = slotName(run, kSlotPostInstall);
    // The same bare-name check as the copy: an empty or unsafe name opens nothing.
    if (name.empty() || !isSafeEntryName(name)) return;
    const std::string path = run.saverDataDir + name;
    ShellExecuteA(Application::instance().handle(), nullptr, path.c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

ResultCode installSaver(RunState& run, const RunChoices& choices, InstallHost& host) {
    HourglassCursor hourglass;  // restores the cursor before it was
    const bool quiet = choices.quiet();
    ResultCode result = kOk;
    // Every later step is guarded by clear(): after the first non-zero result or a cancel request
    // the remaining steps are skipped, and the result keeps the failing step's code.
    const auto clear = [&] { return result == kOk && !host.cancelRequested(); };

    host.setupInstallerFormForInstallation();
    if (!host.cancelRequested()) closeDisplayProperties();
    if (!host.cancelRequested()) {
        result = prepareSaverFolders(run.folders.windowsDir, run.folders.vendorDataDir,
                                     run.saverName, !quiet, quiet ? "" : kOverwriteQuestion);
        // A declined overwrite becomes a cancel request, so the end of this function takes the
        // abort branch; since -454 is excluded here and is not 0 there, neither clean-up runs.
        if (result == kErrOverwriteDeclined) host.requestCancel();
        host.refreshPreparationWindow();
    }
    if (clear()) {
        result = extractInstallEntries(run, run.workingCopy, choices.postInstallFile, host);
    }
    if (clear()) result = readSaverDataRecord(run);
    if (clear()) result = writeSaverFiles(run, host);
    if (clear()) result = writeSaverDataRecord(run, host);
    // Making the saver the active one is the launcher's job.
    if (clear()) host.notifyLauncher(makeActiveSaverNotice(slotName(run, kSlotEngine)));
    if (clear()) result = copyLicenseAndPostInstallFiles(run, choices);
    if (clear()) openPostInstallFile(run);
    // A missing uninstall entry does not fail the install.
    if (clear()) registerUninstall(run.folders.systemDir, run.saverName);

    // Empty when slot 8's name is not a bare file name (setSaverPaths): nothing else is ours.
    if (!run.saverDataFilePath.empty()) deleteFileClearingAttributes(run.saverDataFilePath);
    // A failing step removes what was installed; with result 0 this is skipped and the cancel
    // branch below decides.
    if (result != kOk && result != kErrOverwriteDeclined) abortCleanUp(run);

    if (!host.cancelRequested()) {
        host.setupFormForInstallationComplete(result);
    } else {
        host.showStatus(kInstallAbortedStatus);
        // A cancel after the last step: what was installed goes too.
        if (result == kOk) abortCleanUp(run);
        host.resetFormAfterAbort();
    }
    return result;
}
