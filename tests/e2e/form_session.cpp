/*
 * Starts an installer through the launcher, waits for its form, and finds the run's work folder as
 * the name that was not in the Norvale folder before the start. The accessors find the form's
 * controls by window class and caption, and waitForBox waits for a box of the installer's own
 * process. finish waits for the exit and returns the launcher's record. Every other call relies on
 * form_, processId_ and workDir_, so start must have succeeded first.
 */
#include "tests/e2e/form_session.h"

#include <windows.h>

#include <commctrl.h>

#include <set>

#include <gtest/gtest.h>

#include "tests/e2e/prefix_folders.h"
#include "tests/fixtures/ui_robot.h"

namespace e2e {

bool FormSession::start(const std::string& installer, const std::vector<std::string>& arguments) {
    // The folder names are taken before the launch, so that only the folder this run makes counts
    // as new.
    const std::set<std::string> before = workFolderNames();
    if (!launcher_.start(installer, arguments)) {
        ADD_FAILURE() << "cannot start the launcher for " << installer;
        return false;
    }
    robot::WindowQuery query;
    query.className = "TInstallerForm";
    form_ = robot::waitForWindow(query);
    if (!form_) {
        // When a box comes up instead of the form, its text goes into the failure message.
        HWND box = robot::findWindow({"#32770", nullptr, 0, nullptr});
        ADD_FAILURE() << "no installer form came"
                      << (box ? ", but a box: " + robot::messageBoxText(box) : "");
        return false;
    }
    GetWindowThreadProcessId(form_, &processId_);
    for (const std::string& name : workFolderNames()) {
        // When several new folders appear, the last one listed becomes workDir_.
        if (!before.count(name)) workDir_ = localAppDataDir() + "Norvale\\" + name + "\\";
    }
    if (workDir_.empty()) {
        ADD_FAILURE() << "no work folder appeared";
        return false;
    }
    return true;
}

HWND FormSession::button(const char* caption) const {
    return robot::findChild(form_, "Button", caption);
}

HWND FormSession::statusLine() const {
    return robot::findChild(form_, "Static");
}

HWND FormSession::progressBar() const {
    return robot::findChild(form_, PROGRESS_CLASSA);
}

HWND FormSession::licenceViewer() const {
    return robot::findChild(form_, "RichEdit20A");
}

HWND FormSession::picture() const {
    return robot::findChild(form_, "NrvPicture");
}

std::string FormSession::statusText() const {
    char text[512] = {};
    // Status texts longer than 511 characters are cut off.
    GetWindowTextA(statusLine(), text, sizeof text);
    return text;
}

int FormSession::progressPosition() const {
    DWORD_PTR answer = 0;
    // When the bar hangs or does not answer within 5000 ms, answer stays 0, so the position reads
    // as 0.
    SendMessageTimeoutA(progressBar(), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    return static_cast<int>(answer);
}

HWND FormSession::waitForBox(const char* caption, HWND exclude) const {
    return robot::waitForMessageBox(caption, processId_, exclude);
}

std::vector<std::string> FormSession::finish(DWORD timeoutMs) {
    const std::optional<DWORD> exit = launcher_.waitForExit(timeoutMs);
    // The record is returned even when the installer did not end in time.
    EXPECT_TRUE(exit.has_value()) << "the installer did not end";
    return launcher_.record();
}

}  // namespace e2e
