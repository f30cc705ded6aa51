// The start-up, run once by the process entry after the installer form is made and before it
// is shown: finds the folders, makes the working copy, reads the package header, checks the
// Flash Player, fills the form, and ends either in an error message and the end of the
// program, a quiet install, an install without the form, or with the form ready to be shown.
#pragma once

class InstallerRun;

void runStartupSequence(InstallerRun& run);
