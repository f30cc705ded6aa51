// One run of a built installer under the launcher fixture, as the end-to-end tests drive it:
// every message box it shows is read and answered (and kept), the form is waited for, and the
// launcher's record of notices, close message and exit code is read at the end.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/launcher_run.h"

namespace e2e {

struct SeenBox {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;  // captions, in the box's order
};

class InstallerSession {
  public:
    // What a confirmation box ("Confirm") is answered with; every other box gets its first
    // button (Abort or OK).
    int confirmAnswer = IDYES;
    // When set, the launcher moves the installer's file here once the installer's process is
    // made and before it runs (the installer's own file is then gone).
    std::string moveInstallerTo;
    // When set, the record has after each notice a line "modules <names> " listing the modules
    // the installer had loaded when it sent the notice (LauncherRun::listModulesAtNotices).
    bool modulesAtNotices = false;

    // Starts the launcher fixture, which starts the installer with "/l=" and arguments.
    bool start(const std::string& installer, const std::vector<std::string>& arguments = {});

    // Answers boxes until the installer form is on screen; nullptr when the run ended first
    // (or after the timeout).
    HWND waitForForm(DWORD timeoutMs = 60000);
    // Answers boxes until the run ends; the launcher's exit code (the installer's), or nothing
    // after the timeout.
    std::optional<DWORD> finish(DWORD timeoutMs = 90000);
    // The boxes seen so far, in order.
    const std::vector<SeenBox>& boxes() const { return boxes_; }
    // The launcher's record (after finish): notices without their sender, close, exit.
    std::vector<std::string> record() const;
    // The notice lines' sender field, for the notices that carry one.
    std::vector<std::string> senders() const;
    // Answers one box if one is up; true when it did.
    bool answerOneBox();

  private:
    LauncherRun launcher_;
    std::vector<SeenBox> boxes_;
    HWND lastBox_ = nullptr;
    bool ended_ = false;
};

// The exit code of a negative result code as a launching process reads it.
inline DWORD exitCodeOf(long code) {
    return static_cast<DWORD>(code);
}

}  // namespace e2e
