/*
 * Drives one LauncherRun by polling top-level windows. answerOneBox finds a dialog-class window,
 * records its caption, text and buttons, and presses one button. waitForForm and finish loop over
 * answerOneBox until the form appears, the process ends, or time runs out. start must come first,
 * because the other methods use the launcher's process id.
 */
#include "tests/e2e/installer_session.h"

#include "tests/fixtures/ui_robot.h"

namespace e2e {
namespace {

constexpr DWORD kPollMs = 20;

// A visible message box of another process, not yet answered.
HWND findOpenBox(HWND exclude) {
    robot::WindowQuery query;
    // "#32770" is the standard Windows dialog class, which message boxes use.
    query.className = "#32770";
    query.exclude = exclude;
    return robot::findWindow(query);
}

HWND findForm() {
    robot::WindowQuery query;
    query.className = "TInstallerForm";
    return robot::findWindow(query);
}

}  // namespace

bool InstallerSession::start(const std::string& installer,
                             const std::vector<std::string>& arguments) {
    launcher_.listModulesAtNotices = modulesAtNotices;
    return launcher_.start(installer, arguments, moveInstallerTo);
}

bool InstallerSession::answerOneBox() {
    HWND box = findOpenBox(nullptr);
    if (!box) return false;
    // The same box again while it goes away: wait for it instead of pressing twice.
    if (box == lastBox_) {
        Sleep(kPollMs);
        return true;
    }
    Sleep(100);  // let the box finish its creation
    SeenBox seen;
    seen.caption = robot::windowText(box);
    seen.text = robot::messageBoxText(box);
    const std::vector<robot::ButtonInfo> buttons = robot::buttons(box);
    for (const robot::ButtonInfo& button : buttons) seen.buttons.push_back(button.caption);
    boxes_.push_back(seen);
    lastBox_ = box;
    // The first button listed is pressed, or IDOK when none were found.
    int id = buttons.empty() ? IDOK : buttons.front().id;
    if (seen.caption == "Confirm") id = confirmAnswer;
    robot::pressButton(box, id);
    // This waits up to 10 seconds for the pressed box to close before another is looked for.
    robot::waitForWindowGone(box, 10000);
    return true;
}

HWND InstallerSession::waitForForm(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    while (GetTickCount() - start < timeoutMs) {
        if (HWND form = findForm()) {
            // The form comes on screen once its creation has returned.
            Sleep(200);
            return form;
        }
        if (answerOneBox()) continue;
        // A signalled process means the installer ended without ever showing its form.
        if (launcher_.processId() &&
            WaitForSingleObject(OpenProcess(SYNCHRONIZE, FALSE, launcher_.processId()), 0) ==
                WAIT_OBJECT_0) {
            return nullptr;
        }
        Sleep(kPollMs);
    }
    return nullptr;
}

std::optional<DWORD> InstallerSession::finish(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, launcher_.processId());
    while (GetTickCount() - start < timeoutMs) {
        if (!answerOneBox()) {
            // The process is waited on only when no box was answered, so boxes shown while it is
            // exiting still get answered.
            if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) break;
        }
    }
    CloseHandle(process);
    ended_ = true;
    return launcher_.waitForExit(5000);
}

std::vector<std::string> InstallerSession::record() const {
    return launcher_.record();
}

std::vector<std::string> InstallerSession::senders() const {
    return launcher_.senders();
}

}  // namespace e2e
