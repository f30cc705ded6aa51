// The system's Display Properties panel, where the user picks the active screen saver: closed
// before the saver's files are replaced (an open panel keeps the engine in use), and offered
// after a successful install. Opening it is the launcher's job, never the installer's.
#pragma once

#include "app/install_host.h"
#include "package/run_state.h"

// The panel's titles as the string table holds them, and as built-in texts: a translated
// string table changes only the first two lookups.
inline constexpr char kDisplayPropertiesTitleText[] = "Display Properties";
inline constexpr char kScreenSaverSettingsTitleText[] = "Screen Saver Settings";
inline constexpr char kDisplayPropertiesTitle[] = "Display Properties";
inline constexpr char kScreenSaverSettingsTitle[] = "Screen Saver Settings";

inline constexpr char kOpeningControlPanelStatus[] =
    "Opening the Display Properties control panel. Please standby...";
inline constexpr char kOpenControlPanelNotice[] = "openScreenSaverControlPanel";

// Presses Cancel (control id 2) of the first top-level window found by exact title, which
// closes the panel without applying anything. Does not wait for it to close.
void closeDisplayProperties();

// When the package offers the control panel: brings the application to the front, asks Yes
// or No, and on Yes shows the status, handles pending messages once and asks the launcher to
// open the panel.
void openScreenSaverControlPanel(RunState& run, InstallHost& host);
