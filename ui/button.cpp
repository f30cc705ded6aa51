#include "ui/controls.h"

bool Button::create(HWND parent, const ButtonArgs& args) {
    WindowCreateArgs create;
    create.className = "BUTTON";
    create.caption = args.caption;
    create.style = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON | (args.visible ? WS_VISIBLE : 0) |
                   (args.enabled ? 0 : WS_DISABLED);
    create.left = args.bounds.left;
    create.top = args.bounds.top;
    create.width = args.bounds.width;
    create.height = args.bounds.height;
    create.parent = parent;
    if (!createSystemControl(create)) return false;
    setFont(defaultGuiFont());
    return true;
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
