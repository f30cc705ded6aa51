/*
 * Runs the launcher fixture once for a test. The constructor picks a record file that is fresh for
 * each process and run, start builds the fixture's command line, and the readers parse that file
 * after the launcher has written it. record and senders split each line into its run-independent
 * part and its sender. The destructor waits for the launcher to end before it deletes the file.
 */
#include "tests/e2e/launcher_run.h"

#include "tests/e2e/file_access.h"
#include "tests/e2e/launcher_record.h"

namespace e2e {
namespace {

int runCount = 0;

}  // namespace

LauncherRun::LauncherRun() {
    // Of this test process and this run: a record left by an earlier run is never read.
    recordPath_ = tempFolder() + "launcher record " + std::to_string(GetCurrentProcessId()) + "-" +
                  std::to_string(++runCount) + ".txt";
    // Removes any file already under this name, so that lines() reads only what this run writes.
    DeleteFileA(recordPath_.c_str());
}

LauncherRun::~LauncherRun() {
    // A launcher still running holds its record open: it ends first.
    if (launcher_.id()) launcher_.waitForExit(0);
    DeleteFileA(recordPath_.c_str());
}

bool LauncherRun::start(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& moveProgramTo) {
    std::string command = robot::quoted(robot::windowsPathOf(NRV_LAUNCHER_FIXTURE)) + ' ';
    // Options come first, then the record path, the program and its arguments, each quoted so that
    // a path with spaces stays one argument.
    if (listModulesAtNotices) command += "--modules-at-notices ";
    if (!moveProgramTo.empty())
        command += "--move-installer-to " + robot::quoted(moveProgramTo) + ' ';
    command += robot::quoted(recordPath_) + ' ' + robot::quoted(program);
    for (const std::string& argument : arguments) command += ' ' + robot::quoted(argument);
    return launcher_.start(command);
}

std::optional<DWORD> LauncherRun::waitForExit(DWORD timeoutMs) {
    return launcher_.waitForExit(timeoutMs);
}

std::vector<std::string> LauncherRun::lines() const {
    return readLines(recordPath_);
}

std::vector<std::string> LauncherRun::record() const {
    std::vector<std::string> result = lines();
    for (std::string& line : result) line = withoutSender(line);
    return result;
}

std::vector<std::string> LauncherRun::senders() const {
    std::vector<std::string> result;
    for (const std::string& line : lines()) {
        // rfind at position 0 is a prefix test: only lines that start with "copydata" are asked
        // for a sender.
        if (line.rfind("copydata", 0) == 0) result.push_back(senderOf(line));
    }
    return result;
}

}  // namespace e2e
