#include "app/installer_run.h"

#include "sys/file_operations.h"

InstallerRun::InstallerRun(MessagePresenter presenter)
    : previousPresenter_(setMessagePresenter(presenter)) {
    const Application::CloseHandler close = [](void* run) {
        static_cast<InstallerRun*>(run)->requestClose();
    };
    application.setCloseHandler(close, this);
    preparationWindow.setCloseHandler(close, this);
}

InstallerRun::~InstallerRun() {
    if (form) form->destroy();
    preparationWindow.destroy();
    form.reset();
    setMessagePresenter(previousPresenter_);
}

void InstallerRun::runStartup(Startup startup) {
    startupRunning_ = true;
    if (startup) startup(*this);
    startupRunning_ = false;
    startupFinished_ = true;
    // A close asked for while the start-up ran: now that nothing runs on it, the form can go.
    if (closeRequested_) closeForm();
}

// ---- closing ----------------------------------------------------------------------------

void InstallerRun::requestClose() {
    if (!form) {
        application.terminate();
        return;
    }
    // The start-up runs on this very stack: closing now would pull the form and WorkDir from
    // under it. A user who closes a window wants the run to end, so the request is kept rather
    // than dropped (runStartup and the start-up's steps read it).
    if (startupRunning_) {
        closeRequested_ = true;
        return;
    }
    closeForm();
}

void InstallerRun::closeForm() {
    if (!form || form->closed() || flags.installing) return;
    // A playing movie holds its file in WorkDir open.
    if (!choices.quiet()) form->stopMovie();
    // The outcome is not examined: nothing more can be done about a folder that stays.
    if (!state.folders.workDir.empty()) deleteFolderTree(state.folders.workDir);
    form->closeWindow();
    launcher.postLauncherClose();
    application.terminate();
}

// ---- InstallHost ----------------------------------------------------------------------------

void InstallerRun::showStatus(const std::string& text) {
    if (InstallerForm* shown = shownForm()) shown->showStatus(text);
}

void InstallerRun::stepProgress() {
    if (InstallerForm* shown = shownForm()) shown->stepProgress();
}

void InstallerRun::setupInstallerFormForInstallation() {
    if (InstallerForm* shown = shownForm()) shown->setupInstallerFormForInstallation();
}

void InstallerRun::setupFormForInstallationComplete(ResultCode code) {
    if (InstallerForm* shown = shownForm()) shown->setupFormForInstallationComplete(code);
}

void InstallerRun::resetFormAfterAbort() {
    if (InstallerForm* shown = shownForm()) shown->resetFormAfterAbort();
}

void InstallerRun::refreshPreparationWindow() {
    if (PreparationWindow* window = preparing()) window->repaint();
}
