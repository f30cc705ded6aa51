/*
 * Finds an open Display Properties panel by its window titles and cancels it, and after an install
 * asks the user whether the launcher should open it.
 */
#include "app/display_control_panel.h"

#include <windows.h>

#include "sys/message_boxes.h"
#include "sys/message_catalogue.h"

void closeDisplayProperties() {
    HWND panel = nullptr;
    // The four titles are tried in order; the first window found ends the search, and none found
    // leaves nothing to close.
    for (const char* title : {kDisplayPropertiesTitleText, kScreenSaverSettingsTitleText,
                              kDisplayPropertiesTitle, kScreenSaverSettingsTitle}) {
        panel = FindWindowA(nullptr, title);
        if (panel != nullptr) break;
    }
    // The click is handled before SendDlgItemMessage returns; the panel then closes itself.
    if (panel != nullptr) SendDlgItemMessageA(panel, IDCANCEL, BM_CLICK, 0, 0);
}

void openScreenSaverControlPanel(RunState& run, InstallHost& host) {
    if (run.header.offerControlPanel == 0) return;
    host.bringApplicationToFront();
    if (showMessage(controlPanelOfferMessage()) != kIdYes) return;
    host.showStatus(kOpeningControlPanelStatus);
    host.processPendingMessages();
    host.notifyLauncher(kOpenControlPanelNotice);
}
