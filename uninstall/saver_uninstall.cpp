// The engine's uninstall: the C entry point, and the few Win32 calls around the decisions in
// uninstall_rules and the removal the abort clean-up shares (package/saver_removal).
#include "uninstall/saver_uninstall.h"

#include <windows.h>

#include "package/extraction_rules.h"
#include "package/saver_removal.h"
#include "sys/folders.h"
#include "sys/os_identification.h"
#include "sys/saver_naming.h"
#include "sys/uninstall_registration.h"
#include "uninstall/removal_helper.h"
#include "uninstall/uninstall_rules.h"

namespace {

// "" when the call fails or fills the whole buffer, since a full buffer means the path was cut
// short.
std::string runningProgramPath() {
    char buffer[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length);
}

// "" when the system gives no short form.
std::string shortFormOf(const std::string& path) {
    char buffer[MAX_PATH + 1];
    const DWORD length = ::GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    // A result at least the buffer size is the size the call would have needed, so the short form
    // did not fit.
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length);
}

// Windows 9x starts the command in its short form: the same file under another name.
int findRunningEngine(const std::vector<RemovalStep>& steps, const std::string& engineAsNamed) {
    // An exact match, ignoring case, is tried before the short-form comparison.
    const int step = runningEngineStep(steps, engineAsNamed);
    if (step >= 0) return step;
    const std::string engineShort = shortFormOf(engineAsNamed);
    if (engineShort.empty()) return -1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Only file steps can be the engine.
        if (steps[i].kind != RemovalKind::File) continue;
        const std::string stepShort = shortFormOf(steps[i].target);
        if (!stepShort.empty() &&
            runningEngineStep({{RemovalKind::File, stepShort}}, engineShort) == 0) {
            // The index is into the full list, not the one-step list.
            return static_cast<int>(i);
        }
    }
    return -1;
}

int show(const UninstallReport& report) {
    // The icon and the caption both follow the report's kind; the exit code is returned so callers
    // can return show(...) directly.
    const UINT icon = report.kind == ReportKind::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    ::MessageBoxA(nullptr, report.text.c_str(),
                  report.kind == ReportKind::Error ? "Error" : "Information",
                  MB_OK | icon | MB_SETFOREGROUND);
    return report.exitCode;
}

bool userAgrees(const std::string& saverName) {
    // Only OK agrees; Cancel, Escape or closing the box give IDCANCEL.
    return ::MessageBoxA(nullptr, uninstallQuestion(saverName).c_str(), "Confirm",
                         MB_OKCANCEL | MB_ICONQUESTION | MB_SETFOREGROUND) == IDOK;
}

}  // namespace

extern "C" int NRV_UNINSTALL_CALL nrvUninstallSaver(const char* saverNameText,
                                                    const char* enginePathText,
                                                    const char* commandLineText) {
    // A null command line reads as empty: neither quiet nor helper.
    const UninstallArguments arguments =
        parseUninstallArguments(commandLineText ? commandLineText : "");
    const std::string saverName = saverNameText ? saverNameText : "";
    // The name is checked before any path is built from it. Quiet and helper runs get the code
    // without a message box.
    if (saverName.empty() || !isSafeEntryName(saverName)) {
        return arguments.quiet || arguments.helper ? badCallReport().exitCode
                                                   : show(badCallReport());
    }
    InstallerFolders folders;
    int osCode = -1;
    // Both are needed: the folders locate the files, and the OS code decides the WOW64 naming.
    if (resolveSystemFolders(win32FolderPlatform(), folders) != kOk ||
        GetOperatingSystem(osCode) != kOk) {
        const UninstallReport report = foldersUnknownReport(saverName);
        return arguments.quiet || arguments.helper ? report.exitCode : show(report);
    }
    const std::string enginePath =
        enginePathText && *enginePathText ? enginePathText : runningProgramPath();

    // The same list, by the same rules, that the installer's abort clean-up removes.
    std::vector<RemovalStep> steps =
        saverRemovalSteps(saverFootprint(folders, osCode, saverName, engineFileNameOf(saverName)));
    // The path is first put into the steps' own naming (system32 as the native folder under
    // WOW64), then matched exactly and by short form.
    const int engineStep =
        findRunningEngine(steps, engineAsStepsName(enginePath, osCode == kOsWow64,
                                                   folders.windowsDir, folders.sysNativeDir));
    // Helper mode is decided only after the steps exist, so its target can be checked against
    // them.
    if (arguments.helper) {
        // The helper deletes nothing but the saver's own engine, whatever its command says.
        if (runningEngineStep(steps, arguments.helperTarget) < 0) return kUninstallBadCall;
        return runRemovalHelper(arguments.waitHandle, arguments.helperTarget);
    }
    std::string engineFile;
    if (engineStep >= 0) {
        // The running engine's file is taken out of the list, because removeSaverSteps cannot
        // delete a running program; handOverRunningEngine deals with it below.
        engineFile = steps[static_cast<std::size_t>(engineStep)].target;
        steps.erase(steps.begin() + engineStep);
    }

    // A found engine counts as present even if nothing else is.
    bool anythingThere = engineStep >= 0;
    for (const RemovalStep& step : steps) anythingThere = anythingThere || removalStepPresent(step);
    // Nothing to remove: say so without asking first.
    if (anythingThere && !arguments.quiet && !userAgrees(saverName)) return kUninstallCancelled;

    const std::vector<RemovalOutcome> outcomes =
        removeSaverSteps(steps, EntryRule::EveryRootHoldingIt);
    const EngineFate engine =
        engineStep >= 0 ? handOverRunningEngine(engineFile) : EngineFate::NotTheSavers;
    const UninstallReport report = uninstallReport(saverName, outcomes, engine, engineFile);
    // Quiet runs return the code without showing the report.
    return arguments.quiet ? report.exitCode : show(report);
}
