// What the installer form's events do in a run: the form reports Install, Cancel, Done and a
// close request, and these handle them over the run object. Install is the one event that
// installs: it runs the install sequence and, after a success, offers the Display control
// panel and ends the run.
#pragma once

class InstallerRun;

// Makes the run's installer form, hidden, with its events routed to the handlers below; the
// launcher's notices come from its window.
bool createInstallerForm(InstallerRun& run);

// Install (enabled once the start-up has ended, and not during an install): runs the install;
// after a success offers the Display control panel and ends the run. A Cancel or a failure
// leaves the form waiting for another attempt.
void installClicked(InstallerRun& run);
// Cancel, or Escape: during an install asks it to stop at its next check; otherwise ends the run.
void cancelClicked(InstallerRun& run);
// Done (the completed install's Close): ends the run.
void doneClicked(InstallerRun& run);
