#include "uninstall/removal_helper.h"

#include <windows.h>

#include "sys/file_operations.h"
#include "sys/win_handle.h"

namespace {

// A file another program (a virus scanner, the system's own cache) still holds is usually free
// again within seconds.
constexpr int kDeleteAttempts = 50;
constexpr DWORD kDeletePauseMs = 100;

std::string ownModulePath() {
    char buffer[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length);
}

std::string helperCopyPath() {
    char folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return {};
    return std::string(folder, length) + "nrv-uninstall-" +
           std::to_string(::GetCurrentProcessId()) + ".exe";
}

// MoveFileEx with no target records the file in the system's list of files to delete at the
// next start (Windows NT and later; administrators only, as for the system folder itself).
bool deleteAtRestart(const std::string& path) {
    return ::MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

bool startHelper(const std::string& copy, const std::string& engineFile) {
    HANDLE duplicate = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(),
                           &duplicate, SYNCHRONIZE, TRUE, 0)) {
        return false;
    }
    const UniqueProcess inherited(duplicate);
    const std::uint32_t handleValue =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(duplicate));
    std::string command = "\"" + copy + "\" " + helperArguments(handleValue, engineFile);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(copy.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &started)) {
        return false;
    }
    // The helper runs on its own; this process only lets go of its handles.
    const UniqueProcess process(started.hProcess);
    const UniqueProcess thread(started.hThread);
    return true;
}

}  // namespace

EngineFate handOverRunningEngine(const std::string& engineFile) {
    const std::string copy = helperCopyPath();
    if (!copy.empty() && ::CopyFileA(engineFile.c_str(), copy.c_str(), FALSE)) {
        if (startHelper(copy, engineFile)) return EngineFate::AfterExit;
        ::DeleteFileA(copy.c_str());
    }
    return deleteAtRestart(engineFile) ? EngineFate::AtRestart : EngineFate::Stays;
}

int runRemovalHelper(std::uint32_t waitHandle, const std::string& target) {
    {
        const UniqueProcess engine(
            reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(waitHandle)));
        // A handle that is no process's (a command line typed by hand) waits for nothing.
        if (::WaitForSingleObject(engine.get(), INFINITE) != WAIT_OBJECT_0)
            return kUninstallBadCall;
    }
    bool deleted = false;
    for (int attempt = 0; attempt < kDeleteAttempts && !deleted; ++attempt) {
        if (attempt > 0) ::Sleep(kDeletePauseMs);
        deleted = deleteFileClearingAttributes(target) == kOk;
    }
    if (!deleted) deleteAtRestart(target);
    // A running program cannot delete its own file either: the copy goes at the next restart.
    const std::string self = ownModulePath();
    if (!self.empty()) deleteAtRestart(self);
    return deleted ? kUninstallDone : kUninstallRestartPending;
}
