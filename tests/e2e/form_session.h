// One run of a built installer with its form on screen, started by the launcher fixture so that
// its notices are recorded: the form and its controls as a user sees them, a watcher that
// notes every change of the status line and the progress bar while the install runs, and the
// places the installer writes to in the test prefix.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/prefix_folders.h"
#include "tests/fixtures/ui_robot.h"

namespace e2e {

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

std::string uninstallKeyOf(const std::string& saverName);
// A value of the saver's uninstall entry under root, or "<none>".
std::string uninstallValue(HKEY root, const std::string& saverName, const char* value);
// Creates the saver's uninstall key under root and lets everyone only read it.
bool refuseUninstallWrites(HKEY root, const std::string& saverName);
// Removes the key under root, also one refused by refuseUninstallWrites.
void removeUninstallKey(HKEY root, const std::string& saverName);

// What an install of this saver can leave in the prefix, removed.
void removeSaver(const std::string& saverName);

// Notes every change of the status line's text and the progress bar's position, from a
// thread of its own, as someone watching the screen would.
class FormWatcher {
  public:
    FormWatcher() = default;
    ~FormWatcher() { stop(); }
    FormWatcher(const FormWatcher&) = delete;
    FormWatcher& operator=(const FormWatcher&) = delete;

    // Returns once both the text and the position were read a first time.
    void start(HWND status, HWND progress);
    void stop();
    // The texts the status line showed, each change once, in their order.
    std::vector<std::string> texts() const;
    // The positions the progress bar took, each change once, in their order.
    std::vector<int> positions() const;
    // The positions while the status line showed this text.
    std::vector<int> positionsWhile(const std::string& text) const;

  private:
    void watchText();
    void watchPosition();

    HWND status_ = nullptr;
    HWND progress_ = nullptr;
    std::atomic<bool> running_{false};
    std::thread textThread_;
    std::thread positionThread_;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::pair<std::string, int>> positions_;
};

class FormSession {
  public:
    FormSession();
    ~FormSession();
    FormSession(const FormSession&) = delete;
    FormSession& operator=(const FormSession&) = delete;

    // Starts the installer through the launcher fixture and waits for its form; false (with a
    // test failure) when no form came.
    bool start(const std::string& installer, const std::string& arguments = "");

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
    robot::Process launcher_;
    std::string record_;
    HWND form_ = nullptr;
    DWORD processId_ = 0;
    std::string workDir_;
};

// The lines a successful run of the launcher records for these notices, with the close
// message and exit code 0 at the end.
std::vector<std::string> recordOf(const std::vector<std::string>& notices);

// The message box's buttons as (id, caption).
std::vector<std::pair<int, std::string>> buttonsOf(HWND box);

}  // namespace e2e
