// TEMPORARY stand-in, deleted when the install sequence and the Display control panel
// operations are merged: lets the installer form link and run before they exist. An install
// here does nothing and succeeds; the control panel is never offered.
#include "app/install_host.h"
#include "package/run_state.h"
#include "sys/result_codes.h"

ResultCode installSaver(RunState&, InstallHost&) {
    return kOk;
}

void openScreenSaverControlPanel(RunState&, InstallHost&) {}

void closeDisplayProperties() {}
