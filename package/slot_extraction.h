// Which slots a run extracts, and when. The stub's start-up and the Flash steps ask it before
// they extract a slot, and the authoring tool asks it which slots a package must fill, so that
// a package the tool accepts never sends the stub to a slot it left empty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/package_format.h"

enum class SlotExtraction : std::uint8_t {
    Never,                // slot 0, a slot whose header flag is clear, and any number past 10
    AtStartUp,            // by the start-up of every run, quiet or not
    AtStartUpWithForm,    // by the start-up of a run that shows the form, never a quiet one
    AtStartUpAndInstall,  // at start-up, and once more by every install
    AtInstall,            // by every install
};

// When a run of this package extracts slot: slot 1 (the implode library) at every start-up;
// slot 2 when carriesFlashInstaller is set; slot 3 unless the header's installMode is 4 ("/q"
// alone does not stop it); slot 4 when hasLicense is set, for a form that shows it; slot 5 when
// hasPostInstallFile is set, at start-up and again at install; slots 6 to 10 at every install.
SlotExtraction slotExtraction(const InstallerHeader& header, std::size_t slot);

// Whether the start-up of a run extracts slot. quietRun: the run's displayMode is 4 once the
// command line was read (the header's installMode 4, or "/q").
bool extractedAtStartUp(const InstallerHeader& header, std::size_t slot, bool quietRun);

// Whether some run of this package extracts slot, so that the package must fill it. Any run may
// be made quiet with "/q"; only a package whose own installMode is 4 is never shown.
bool extractedBySomeRun(const InstallerHeader& header, std::size_t slot);
