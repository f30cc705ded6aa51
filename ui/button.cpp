#include "ui/controls.h"

bool Button::create(HWND parent, const ButtonArgs& args) {
    WindowCreateArgs create =
        childWindowArgs("BUTTON", WS_TABSTOP | BS_PUSHBUTTON | (args.enabled ? 0 : WS_DISABLED),
                        args.bounds, parent, args.visible);
    create.caption = args.caption;
    return createSystemControl(create, true);
}

LRESULT Button::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // BM_CLICK presses the button by sending it the mouse messages directly, which a disabled
    // window would otherwise still act on: a disabled button is not pressed, whoever asks.
    if (message == BM_CLICK && !enabled()) return 0;
    return defaultHandling(message, wParam, lParam);
}

bool Button::handleReflected(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    result = 0;
    if (enabled() && onClick) onClick();
    return true;
}
