// What the install sequence needs of the program around it: the screen operations of the
// installer form (each does nothing in quiet mode), the run's cancel request, the preparation
// window and the launcher. The run object implements it (app/installer_run.h); tests put a
// recorder in its place.
#pragma once

#include <string>

#include "package/install_progress.h"
#include "sys/result_codes.h"

class InstallHost : public InstallProgress {
  public:
    // InstallProgress: showStatus, stepProgress, cancelRequested.
    virtual void setupInstallerFormForInstallation() = 0;
    virtual void setupFormForInstallationComplete(ResultCode code) = 0;
    virtual void resetFormAfterAbort() = 0;
    // A declined overwrite question counts as a Cancel click.
    virtual void requestCancel() = 0;
    // Repaints the preparation window if it exists.
    virtual void refreshPreparationWindow() = 0;
    virtual void notifyLauncher(const std::string& text) = 0;
    virtual void bringApplicationToFront() = 0;
    // Handles the window messages already pending, once.
    virtual void processPendingMessages() = 0;
};
