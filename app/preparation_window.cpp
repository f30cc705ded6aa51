/*
 * Builds and places the preparation splash. create registers the class and sizes the frame so the
 * client area is exactly kClientWidth by kClientHeight, then fills it with one centred label. The
 * close box only calls the handler the run set, and the other helpers move the window off or onto
 * the screen.
 */
#include "app/preparation_window.h"

#include <windows.h>

#include "app/screen_position.h"
#include "ui/application.h"

bool PreparationWindow::create() {
    if (!registerClass(kClassName)) return false;
    // Single border with the system menu only: no minimise or maximise box, no sizing.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_VISIBLE;
    // AdjustWindowRectEx grows the 264 by 91 client rectangle by the caption and borders, so the
    // outer size passed on is larger.
    RECT frame = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    WindowCreateArgs args;
    args.className = kClassName;
    args.style = style;
    args.left = kInitialLeft;
    args.top = kInitialTop;
    args.width = frame.right - frame.left;
    args.height = frame.bottom - frame.top;
    args.parent = Application::instance().handle();
    if (!Window::create(args)) return false;
    SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(defaultGuiFont()), FALSE);
    LabelArgs label;
    label.caption = "Preparing Installation...";
    label.bounds = {0, 0, kClientWidth, kClientHeight};
    label.centred = true;
    label.id = 0xFFFF;
    return statusLabel_.create(hwnd(), label);
}

void PreparationWindow::setStatusText(const std::string& text) {
    statusLabel_.setText(text);
    statusLabel_.repaint();
}

void PreparationWindow::moveOffScreen() {
    setPosition(kOffScreen, kOffScreen);
}

void PreparationWindow::centerOnScreen() {
    const RECT rect = bounds();
    const ScreenPosition position =
        centredOnScreen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                        {rect.right - rect.left, rect.bottom - rect.top});
    setPosition(position.left, position.top);
    Application::instance().processMessages();
}

LRESULT PreparationWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (closeHandler_) closeHandler_(closeContext_);
        // Returning 0 without the default handling keeps the window from being destroyed; the
        // handler decides what a close means.
        return 0;
    }
    return defaultHandling(message, wParam, lParam);
}

std::string executableFileName() {
    char path[MAX_PATH + 1] = {};
    // At most MAX_PATH characters are copied, and length counts only those written, so the zero
    // padding never enters the string.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, length);
    const std::size_t slash = full.find_last_of("\\/");
    return slash == std::string::npos ? full : full.substr(slash + 1);
}
