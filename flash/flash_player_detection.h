// Flash Player detection: finds the installed Flash Player and its version, first from the version
// resource of the control's registered file, then by creating the control and asking it. A
// version the control gave is kept for the rest of the process.
#pragma once

#include <windows.h>

#include <string>

#include "flash/flash_version.h"
#include "sys/result_codes.h"

// The Shockwave Flash ActiveX control.
extern const CLSID kShockwaveFlashClsid;  // {D27CDB6E-AE6D-11cf-96B8-444553540000}
inline constexpr char kFlashControlRegistration[] =
    "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}\\InprocServer32";

// Attempt counts of the callers.
inline constexpr int kStartupProbeAttempts = 20;
inline constexpr int kMoviePanelProbeAttempts = 1000;
inline constexpr int kAfterInstallerProbeAttempts = 20;

// The registered file of the control (the registration key's default value). -402 when the key
// cannot be opened with full access or holds no path.
ResultCode findFlashOCXFilePath(std::string& path);

// Sets major and revision to 0, then, when the registered file exists, found to true and the
// version from its version resource (left 0 when it has none). found is otherwise untouched.
void getFlashPlayerVersionInfoFromFileProperties(FlashPlayerVersion& version);

// The cached version at once when a control answered before in this process; otherwise up to
// attempts tries, each after a pause, to create the control (no window) and read "$version".
// Creation failures are retried; once a control exists the loop ends. 0, or -402.
ResultCode getFlashPlayerVersionFromControl(FlashPlayerVersion& version, int attempts);

// The file's version, and the control's when the file gave no major version above 0.
void getFlashPlayerVersion(FlashPlayerVersion& version, int attempts);

// The control-based probe's result code alone (after running a player installer).
ResultCode probeFlashPlayerControl(bool& found, int attempts);

// The pause before every attempt of the control-based probe: 500 ms, which gives a control that
// is still being registered time to become creatable. Tests shorten it.
void setFlashProbePause(DWORD milliseconds);
// The process-wide cache: false while no control has answered in this process.
bool cachedFlashPlayerVersion(int& major, int& revision);
