// One run of the launcher fixture, the program a launching application stands for: it starts a
// program with "/l=" and its window's handle, records every notice and the close message it
// receives, and ends with the program's exit code. Every end-to-end test that needs a launcher
// starts it here.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/fixtures/ui_robot.h"

namespace e2e {

class LauncherRun {
  public:
    LauncherRun();
    ~LauncherRun();  // deletes the record file
    LauncherRun(const LauncherRun&) = delete;
    LauncherRun& operator=(const LauncherRun&) = delete;

    // With it, the launcher adds to its record, at each notice, the modules the program has
    // loaded ("modules a.dll b.dll ..."), listed while the program waits for the notice's answer.
    bool listModulesAtNotices = false;

    // Starts the launcher, which starts program with these arguments (each given to it as one).
    // With moveProgramTo, the launcher moves the program's file there once the program's process
    // is made and before it runs.
    bool start(const std::string& program, const std::vector<std::string>& arguments = {},
               const std::string& moveProgramTo = "");
    // The launcher's process id (0 before start).
    DWORD processId() const { return launcher_.id(); }
    // The launcher's exit code, which is the program's, or nothing after the timeout (the
    // launcher, and with it the program, is then ended).
    std::optional<DWORD> waitForExit(DWORD timeoutMs = 60000);

    // The record as written: a line per notice, the close message, "exit <code>".
    std::vector<std::string> lines() const;
    // The record without the notices' sender field, which differs from run to run.
    std::vector<std::string> record() const;
    // The notice lines' sender field, for the notices that carry one.
    std::vector<std::string> senders() const;

  private:
    robot::Process launcher_;
    std::string recordPath_;
};

}  // namespace e2e
