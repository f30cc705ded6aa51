// Everything one run of the installer shares: the application object, OLE, the install flags,
// the launcher, the package values, the preparation window, the installer form, the exit code
// and the way message boxes are shown. The process entry makes one; a test makes a fresh one
// per case instead of resetting globals by hand.
#pragma once

#include <memory>

#include "app/installer_flags.h"
#include "app/launcher_notices.h"
#include "app/preparing_install_wnd.h"
#include "package/run_state.h"
#include "sys/message_boxes.h"
#include "sys/result_codes.h"
#include "ui/application.h"
#include "ui/scoped_win.h"

class TInstallerForm;

class InstallerRun {
  public:
    // presenter shows the run's message boxes (the real dialogs, or a test's recorder); the
    // one installed before is back once the run ends.
    explicit InstallerRun(MessagePresenter presenter);
    // Destroys the run's windows, form first, while their objects are whole.
    ~InstallerRun();
    InstallerRun(const InstallerRun&) = delete;
    InstallerRun& operator=(const InstallerRun&) = delete;

    // The preparation window once it exists, else nullptr.
    TpreparingInstallWnd* preparing() { return preparingWnd.hwnd() ? &preparingWnd : nullptr; }

    // A close request to the preparation window or the application's taskbar window, both of
    // which the run routes here: the form's close (TInstallerForm::requestClose), so that the
    // work folder goes and the launcher is told; before the form exists, termination.
    void requestClose();

    // Order matters: what is declared first goes last.
    Application application;
    OleInitialization ole;
    InstallerFlags flags;
    LauncherNotices launcher{application};
    RunState state;
    TpreparingInstallWnd preparingWnd;
    std::unique_ptr<TInstallerForm> form;
    ResultCode exitCode = kOk;  // 0, or the result code of a quiet install

  private:
    MessagePresenter previousPresenter_;
};
