// One run of the installer: the application object, OLE, the install flags, the launcher, the
// package values and the start-up's choices, the preparation window, the installer form, the
// exit code and the way message boxes are shown. The run is the host the install sequence talks
// to (it shows the form's screen states unless quiet), it runs the start-up and it closes: the
// form's events are handled over it in app/form_events.h. The process entry makes one; a test
// makes a fresh one per case instead of resetting globals by hand.
#pragma once

#include <memory>
#include <string>

#include "app/install_host.h"
#include "app/installer_flags.h"
#include "app/installer_form.h"
#include "app/launcher_notices.h"
#include "app/preparation_window.h"
#include "app/run_choices.h"
#include "package/run_state.h"
#include "sys/message_boxes.h"
#include "sys/result_codes.h"
#include "ui/application.h"
#include "ui/scoped_win.h"

class InstallerRun : public InstallHost {
  public:
    // presenter shows the run's message boxes (the real dialogs, or a test's recorder); the
    // one installed before is back once the run ends.
    explicit InstallerRun(MessagePresenter presenter);
    // Destroys the run's windows, form first, while their objects are whole.
    ~InstallerRun() override;
    InstallerRun(const InstallerRun&) = delete;
    InstallerRun& operator=(const InstallerRun&) = delete;

    // The preparation window once it exists, else nullptr.
    PreparationWindow* preparing() {
        return preparationWindow.hwnd() ? &preparationWindow : nullptr;
    }

    // Runs the start-up over the run's form (nullptr: a test's run with nothing to start). A
    // close requested meanwhile waits, and closes the form once the start-up ends.
    using Startup = void (*)(InstallerRun& run);
    void runStartup(Startup startup);
    // Install does nothing before the start-up has ended.
    bool startupFinished() const { return startupFinished_; }
    // A window was closed during the start-up: it starts nothing more.
    bool closeRequested() const { return closeRequested_; }

    // A close request from any of the run's windows (the form's close box, the preparation
    // window's, the taskbar button's): during the start-up it waits; during an install it is
    // refused; otherwise the form closes; before the form exists, the run ends.
    void requestClose();
    // Unless an install runs: stops the movie, deletes WorkDir, destroys the form, tells the
    // launcher and ends the application.
    void closeForm();

    // ---- InstallHost: the form's screen states (none in quiet mode) and the rest ----
    void showStatus(const std::string& text) override;
    void stepProgress() override;
    bool cancelRequested() const override { return flags.cancelRequested; }
    void setupInstallerFormForInstallation() override;
    void setupFormForInstallationComplete(ResultCode code) override;
    void resetFormAfterAbort() override;
    void requestCancel() override { flags.cancelRequested = true; }
    void refreshPreparationWindow() override;
    void notifyLauncher(const std::string& text) override { launcher.notifyLauncher(text); }
    void bringApplicationToFront() override { application.bringToFront(); }
    void processPendingMessages() override { application.processMessages(); }

    // Order matters: what is declared first goes last.
    Application application;
    OleInitialization ole;
    InstallerFlags flags;
    LauncherNotices launcher{application};
    RunState state;
    RunChoices choices;
    PreparationWindow preparationWindow;
    std::unique_ptr<InstallerForm> form;
    ResultCode exitCode = kOk;  // 0, or the result code of a quiet install

  private:
    // The form, unless the run is quiet: where the screen states go.
    InstallerForm* shownForm() { return choices.quiet() ? nullptr : form.get(); }

    MessagePresenter previousPresenter_;
    bool startupRunning_ = false;
    bool startupFinished_ = false;
    bool closeRequested_ = false;  // during the start-up, until it has ended
};
