// One run of a built installer with its form on screen, started by the launcher fixture so that
// its notices are recorded: the form and its controls as a user sees them, the boxes it shows,
// and the run's work folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/launcher_run.h"

namespace e2e {

class FormSession {
  public:
    FormSession() = default;
    FormSession(const FormSession&) = delete;
    FormSession& operator=(const FormSession&) = delete;

    // Starts the installer through the launcher fixture and waits for its form; false (with a
    // test failure) when no form came.
    bool start(const std::string& installer, const std::vector<std::string>& arguments = {});

    HWND form() const { return form_; }
    DWORD processId() const { return processId_; }
    // The run's WorkDir, with its trailing backslash: the work folder that appeared.
    const std::string& workDir() const { return workDir_; }

    HWND button(const char* caption) const;
    HWND statusLine() const;
    HWND progressBar() const;
    HWND licenceViewer() const;
    HWND picture() const;
    std::string statusText() const;
    int progressPosition() const;

    // A message box of the installer with this caption, one not yet answered.
    HWND waitForBox(const char* caption, HWND exclude = nullptr) const;

    // Waits for the launcher (and with it the installer) to end: the record's lines without
    // the sender, the last one "exit <code>".
    std::vector<std::string> finish(DWORD timeoutMs = 60000);

  private:
    LauncherRun launcher_;
    HWND form_ = nullptr;
    DWORD processId_ = 0;
    std::string workDir_;
};

}  // namespace e2e
