/*
 * Notices reach the launcher by WM_COPYDATA, and only once a launcher window was found from the
 * command line's parameters. The close message goes by post to whatever window is known at that
 * moment, without a new lookup.
 */
#include "app/launcher_notices.h"

#include "app/command_line.h"
#include "ui/application.h"

std::uintptr_t LauncherNotices::findLauncherWindow() {
    return launcher_.lookUp(commandLineParameters(GetCommandLineA()));
}

void LauncherNotices::notifyLauncher(const std::string& text) {
    if (findLauncherWindow() == 0) return;
    const std::string data = launcherNoticeData(text);
    COPYDATASTRUCT record = {};
    record.dwData = 0;
    record.cbData = static_cast<DWORD>(data.size());
    record.lpData = const_cast<char*>(data.data());
    // Until setNoticeSenderWindow is called, the application's main window is named as the sender.
    HWND sender = sender_ ? sender_ : application_.mainWindow();
    // Synchronous: the launcher may act on a notice before the installer goes on.
    SendMessageA(launcherWindow(), WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                 reinterpret_cast<LPARAM>(&record));
}

void LauncherNotices::postLauncherClose() {
    if (HWND window = launcherWindow()) PostMessageA(window, kLauncherCloseMessage, 0, 0);
}
