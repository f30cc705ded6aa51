/*
 * Connects the installer form's events to the run: each handler reads and sets the run's install
 * flags, and ends the run by closing the form and terminating the application.
 */
#include "app/form_events.h"

#include <memory>

#include "app/display_control_panel.h"
#include "app/install_sequence.h"
#include "app/installer_run.h"

bool createInstallerForm(InstallerRun& run) {
    run.form = std::make_unique<InstallerForm>(run.application);
    InstallerForm& form = *run.form;
    if (!form.create()) return false;
    form.onInstall = [&run] { installClicked(run); };
    form.onCancel = [&run] { cancelClicked(run); };
    form.onDone = [&run] { doneClicked(run); };
    form.onCloseRequest = [&run] { run.requestClose(); };
    run.launcher.setNoticeSenderWindow(form.hwnd());
    return true;
}

void installClicked(InstallerRun& run) {
    InstallerFlags& flags = run.flags;
    // Install's click can arrive again while an install handles messages in its pauses; the
    // installing flag turns that second click away.
    if (flags.installing || !run.startupFinished()) return;
    flags.installing = true;
    flags.cancelRequested = false;
    const ResultCode result = installSaver(run.state, run.choices, run);
    // A Cancel between two steps leaves the result at 0 with nothing installed: the form is
    // back in its ready state and waits for another attempt.
    const bool installed = result == kOk && !flags.cancelRequested;
    if (installed) openScreenSaverControlPanel(run.state, run);
    flags.installing = false;
    if (installed) {
        run.closeForm();
        run.application.terminate();
    }
}

void cancelClicked(InstallerRun& run) {
    // Cancel during an install only records the request, which installSaver sees at its next
    // check; the form stays open.
    if (run.flags.installing) {
        run.flags.cancelRequested = true;
        run.showStatus(kInstallAbortedStatus);
        if (run.form) run.form->showCancelling();
        return;
    }
    run.closeForm();
    run.application.terminate();
}

void doneClicked(InstallerRun& run) {
    run.closeForm();
    run.application.terminate();
}
