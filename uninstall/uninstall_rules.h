// The engine's uninstall as plain decisions: what its command line asks for, which of the
// saver's files is the running engine, and what the user is told and the engine returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/saver_removal.h"
#include "uninstall/saver_uninstall.h"

// The exit codes of the C entry point's header, where an engine's author reads them.
inline constexpr int kUninstallDone = NRV_UNINSTALL_DONE;
inline constexpr int kUninstallBadCall = NRV_UNINSTALL_BAD_CALL;
inline constexpr int kUninstallCancelled = NRV_UNINSTALL_CANCELLED;
inline constexpr int kUninstallIncomplete = NRV_UNINSTALL_INCOMPLETE;
inline constexpr int kUninstallNotInstalled = NRV_UNINSTALL_NOT_INSTALLED;
inline constexpr int kUninstallRestartPending = NRV_UNINSTALL_RESTART_PENDING;

struct UninstallArguments {
    bool quiet = false;  // "/q" or "-q", any letter case: no question, no report
    // The helper's run: wait for the process behind waitHandle (inherited), then delete target.
    bool helper = false;
    std::uint32_t waitHandle = 0;
    std::string helperTarget;
};

// Reads the engine's command line (after its own name); "/u" and anything unknown are passed
// over. Blanks separate, a quoted part keeps its blanks.
UninstallArguments parseUninstallArguments(const std::string& commandLine);
// The command line the helper is started with (after its own name).
std::string helperArguments(std::uint32_t waitHandle, const std::string& target);

// The running engine's path as the removal's steps name it. Under WOW64 the 64-bit list of
// programs starts the copy in the native system folder, which the 32-bit engine's module path
// names "<Windows>\system32\" but which a 32-bit process reaches only as SysNativeDir: that
// folder is put in. windowsDir and sysNativeDir end with "\".
std::string engineAsStepsName(const std::string& enginePath, bool wow64,
                              const std::string& windowsDir, const std::string& sysNativeDir);

// The file step that names the engine (ASCII letter case ignored), or -1 when the engine runs
// from anywhere else: then it is not the saver's, and is left alone.
int runningEngineStep(const std::vector<RemovalStep>& steps, const std::string& engineAsNamed);

// What becomes of the running engine's own file.
enum class EngineFate : std::uint8_t {
    NotTheSavers,  // it runs from elsewhere: not touched
    AfterExit,     // the helper deletes it once the engine has ended
    AtRestart,     // Windows deletes it when it restarts
    Stays,         // neither could be arranged
};

enum class ReportKind : std::uint8_t { Information, Error };

struct UninstallReport {
    ReportKind kind = ReportKind::Information;
    std::string text;
    int exitCode = kUninstallDone;
};

std::string uninstallQuestion(const std::string& saverName);
// engineFile: the running engine's own file, named when it stays.
UninstallReport uninstallReport(const std::string& saverName,
                                const std::vector<RemovalOutcome>& outcomes, EngineFate engine,
                                const std::string& engineFile);
// The box for a call that cannot be served (a saver name that is not a bare file name).
UninstallReport badCallReport();
// The box when the system does not give its folders (or the WOW64 test fails): nothing touched.
UninstallReport foldersUnknownReport(const std::string& saverName);
