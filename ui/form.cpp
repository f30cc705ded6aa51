#include "ui/form.h"

bool Form::create(const FormArgs& args) {
    if (!registerClass(args.className)) return false;
    if (!args.fontName.empty()) {
        // The height in pixels as given: the form does not scale with the screen's font size.
        font_.reset(CreateFontA(args.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                args.fontName.c_str()));
    }
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (args.sizeable) style |= WS_THICKFRAME;
    if (args.minimizeBox) style |= WS_MINIMIZEBOX;
    if (args.maximizeBox) style |= WS_MAXIMIZEBOX;
    const DWORD exStyle = WS_EX_CONTROLPARENT | (args.stayOnTop ? WS_EX_TOPMOST : 0);
    RECT frame = {0, 0, args.clientWidth, args.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    WindowCreateArgs create;
    create.className = args.className;
    create.caption = args.caption;
    create.style = style | (args.visible ? WS_VISIBLE : 0);
    create.exStyle = exStyle;
    create.left = args.left;
    create.top = args.top;
    create.width = frame.right - frame.left;
    create.height = frame.bottom - frame.top;
    create.parent = Application::instance().handle();
    if (!Window::create(create)) return false;
    setFont(font());
    // IsDialogMessage works for any window with children, not only for dialog boxes: it is
    // what turns Tab, Enter and Escape into focus moves and button presses.
    dialogFilter_ = Application::instance().addMessageFilter(
        FilterStage::Dialogs,
        [this](MSG& message) { return hwnd() && IsDialogMessageA(hwnd(), &message) != FALSE; });
    return true;
}

void Form::setSizeable(bool sizeable) {
    if (!hwnd()) return;
    LONG style = GetWindowLongA(hwnd(), GWL_STYLE);
    style = sizeable ? (style | WS_THICKFRAME) : (style & ~WS_THICKFRAME);
    SetWindowLongA(hwnd(), GWL_STYLE, style);
    SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool Form::sizeable() const {
    return hwnd() && (GetWindowLongA(hwnd(), GWL_STYLE) & WS_THICKFRAME) != 0;
}

LRESULT Form::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (constraints_.minWidth) info->ptMinTrackSize.x = constraints_.minWidth;
            if (constraints_.minHeight) info->ptMinTrackSize.y = constraints_.minHeight;
            if (constraints_.maxWidth) info->ptMaxTrackSize.x = constraints_.maxWidth;
            if (constraints_.maxHeight) info->ptMaxTrackSize.y = constraints_.maxHeight;
            return 0;
        }
        case DM_GETDEFID: {
            // Enter presses the focused button, as in a dialog box.
            HWND focus = GetFocus();
            char windowClass[8] = {};
            if (focus && IsChild(hwnd(), focus) &&
                GetClassNameA(focus, windowClass, sizeof windowClass) &&
                lstrcmpiA(windowClass, "Button") == 0) {
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
            }
            return 0;
        }
        case WM_COMMAND:
            // Escape comes as IDCANCEL without a control (the form has no child of that id);
            // Enter with no focused button comes as IDOK and does nothing.
            if (lParam == 0 && LOWORD(wParam) == IDCANCEL && escapeButton_ &&
                escapeButton_->visible() && escapeButton_->enabled()) {
                SendMessageA(escapeButton_->hwnd(), BM_CLICK, 0, 0);
            }
            return 0;
        case WM_DESTROY:
            Application::instance().removeMessageFilter(dialogFilter_);
            dialogFilter_ = 0;
            break;
    }
    return defaultHandling(message, wParam, lParam);
}
