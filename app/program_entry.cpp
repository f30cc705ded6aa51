#include "app/program_entry.h"

#include <memory>

#include "app/form_events.h"
#include "app/installer_run.h"
#include "app/preparation_window.h"
#include "app/startup_sequence.h"
#include "sys/system_library.h"
#include "ui/message_dialog.h"

int runInstallerProgram(HINSTANCE instance) {
    // Before any library is loaded: an installer runs from a download folder, where a DLL
    // named like a system one may lie beside it.
    restrictDllSearchToSystemFolder();
    InstallerRun run(presentMessageDialog);
    Application& application = run.application;
    if (!application.initialize(instance)) return 1;
    application.setTitle("Preparing installation...");

    // The close box of the preparation window and the Close of the taskbar button end the run
    // through the form's close (InstallerRun::requestClose).
    PreparationWindow& preparing = run.preparationWindow;
    if (!preparing.create()) return 1;
    application.setMainWindow(preparing.hwnd());
    preparing.setCaption(executableFileName());
    preparing.setStatusText("Preparing installation...");
    application.processMessages();
    // Closed before the form exists: nothing is made yet, and no start-up runs.
    if (application.terminated()) return run.exitCode;

    // No form, no way for the user to end the run: end it now.
    if (!createInstallerForm(run)) return 1;
    // The start-up may close the form before it is ever shown.
    run.runStartup(runStartupSequence);
    if (!run.form->closed()) run.form->showForm();

    application.run();
    // A negative code leaves the process as its 32-bit two's complement.
    return run.exitCode;
}
