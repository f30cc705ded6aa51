// The program-wide flags of an install: the form may not close while one runs, and Cancel
// asks it to stop at its next check. Kept by the run object (app/installer_run.h).
#pragma once

struct InstallerFlags {
    bool installing = false;
    bool cancelRequested = false;
};
