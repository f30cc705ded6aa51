/*
 * Wraps each window of the program, our own classes and subclassed system controls, in a Window
 * object found through a window property. create() passes the object as lpCreateParams so that
 * windowProc attaches it at WM_NCCREATE; createSystemControl() attaches after creation and swaps
 * in controlProc, keeping the control's own procedure in systemProc_. Both procedures hand over to
 * route, which first offers a parent's notification about a child to that child's handleReflected,
 * and only then calls handleMessage, whose base version ends in defaultHandling. At WM_NCDESTROY
 * route detaches the object, which clears the property and restores systemProc_, and then calls
 * onDestroyed, so the object outlives its window.
 */
#include "ui/window.h"

#include <cassert>
#include <vector>

#include "ui/application.h"

namespace {
// A property rather than GWLP_USERDATA: that slot belongs to whoever made a system control.
constexpr char kObjectProperty[] = "NrvWindowObject";

// The child a notification is about, or nullptr when the message is no notification.
HWND notifyingChild(UINT message, LPARAM lParam) {
    // For a menu or accelerator command lParam is zero, so this yields nullptr and the message is
    // not reflected.
    if (message == WM_COMMAND) return reinterpret_cast<HWND>(lParam);
    // lParam points to the NMHDR that the sender filled in, and hwndFrom is the control that sent
    // it; a zero lParam has no header to read.
    if (message == WM_NOTIFY && lParam) return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    // WM_CTLCOLORMSGBOX through WM_CTLCOLORSTATIC are consecutive message numbers, and each
    // carries the handle of the child being coloured in lParam.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        return reinterpret_cast<HWND>(lParam);
    }
    return nullptr;
}
}  // namespace

HFONT defaultGuiFont() {
    // A stock object shared by the system: callers hand it to WM_SETFONT and never own it.
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Window::~Window() {
    // The owner destroys its windows before their objects go; a derived class's teardown has
    // already run out by now, so this only keeps later messages away from a dead object.
    assert(!hwnd_ && "Window destroyed by its destructor: call destroy() first");
    // Reached only when asserts are compiled out; the derived parts are already gone, so messages
    // must not reach their overrides.
    if (hwnd_) {
        HWND window = hwnd_;
        // Detaching first removes the property and restores any system procedure, so the messages
        // DestroyWindow sends fall through to default handling. The handle is copied beforehand
        // because detach clears hwnd_.
        detach();
        DestroyWindow(window);
    }
}

bool Window::registerClass(const char* className, HBRUSH background) {
    HINSTANCE instance = Application::instance().instanceHandle();
    WNDCLASSA existing;
    // A class already known under this name counts as success, and its procedure and background
    // are left as they are.
    if (GetClassInfoA(instance, className, &existing)) return true;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground =
        background ? background : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    return RegisterClassA(&windowClass) != 0;
}

Window* Window::fromHandle(HWND window) {
    if (!window) return nullptr;
    // Yields nullptr for a window that was never attached, or whose object has already detached at
    // WM_NCDESTROY.
    return static_cast<Window*>(GetPropA(window, kObjectProperty));
}

bool Window::create(const WindowCreateArgs& args) {
    if (hwnd_) return false;
    // hwnd_ is not set from the return value: windowProc attaches the handle during this call, at
    // WM_NCCREATE.
    HWND created = CreateWindowExA(args.exStyle, args.className, args.caption.c_str(), args.style,
                                   args.left, args.top, args.width, args.height, args.parent,
                                   nullptr, Application::instance().instanceHandle(), this);
    return created != nullptr;
}

WindowCreateArgs childWindowArgs(const char* className, DWORD style, const Bounds& bounds,
                                 HWND parent, bool visible) {
    WindowCreateArgs args;
    args.className = className;
    // For example, WS_BORDER with visible gives WS_CHILD | WS_BORDER | WS_VISIBLE.
    args.style = WS_CHILD | style | (visible ? WS_VISIBLE : 0);
    args.left = bounds.left;
    args.top = bounds.top;
    args.width = bounds.width;
    args.height = bounds.height;
    args.parent = parent;
    return args;
}

bool Window::createSystemControl(const WindowCreateArgs& args, bool inDialogFont) {
    if (hwnd_) return false;
    // Every child gets an id of its own, so that no control ever answers to IDOK or IDCANCEL
    // by accident when the dialog manager looks for those.
    static int nextId = 1000;
    // The counter is shared by every Window in the process: the first child without an id gets
    // 1000 and the next 1001. A value is used up even when the window turns out not to be a child.
    const int childId = args.id != 0 ? args.id : nextId++;
    HMENU id =
        (args.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)) : nullptr;
    HWND created = CreateWindowExA(args.exStyle, args.className, args.caption.c_str(), args.style,
                                   args.left, args.top, args.width, args.height, args.parent, id,
                                   Application::instance().instanceHandle(), nullptr);
    if (!created) return false;
    // Attached before subclassing, so that the first message controlProc sees already finds its
    // object.
    attach(created);
    // SetWindowLongPtrA returns the previous procedure, which defaultHandling forwards to and
    // detach puts back.
    systemProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(created, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc)));
    // setFont needs hwnd_, so this has to come after attach.
    if (inDialogFont) setFont(defaultGuiFont());
    return true;
}

void Window::attach(HWND hwnd) {
    hwnd_ = hwnd;
    SetPropA(hwnd, kObjectProperty, this);
}

void Window::detach() {
    // A second call, or a call for an object without a window, does nothing.
    if (!hwnd_) return;
    RemovePropA(hwnd_, kObjectProperty);
    if (systemProc_) {
        // With the original procedure back in place, later messages go straight to the control and
        // no longer pass through controlProc.
        SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
        systemProc_ = nullptr;
    }
    hwnd_ = nullptr;
}

void Window::destroy() {
    // hwnd_ is cleared not here but in route at WM_NCDESTROY, which DestroyWindow sends before it
    // returns.
    if (hwnd_) DestroyWindow(hwnd_);
}

std::string Window::text() const {
    if (!hwnd_) return {};
    const int length = GetWindowTextLengthA(hwnd_);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    const int got = GetWindowTextA(hwnd_, buffer.data(), length + 1);
    // The reported length can exceed the characters actually copied, so the string is cut to got.
    // Zero, from empty text or a failure, gives "".
    return std::string(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void Window::setText(const std::string& text) {
    if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
}

RECT Window::bounds() const {
    RECT rect = {};
    if (hwnd_) GetWindowRect(hwnd_, &rect);
    return rect;
}

Bounds Window::boundsInParent() const {
    RECT rect = bounds();
    if (HWND parent = hwnd_ ? GetParent(hwnd_) : nullptr) {
        // GetParent also returns a top-level window's owner, so only a real child has its
        // rectangle mapped.
        if (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD) {
            // The RECT is read as two POINTs and taken from screen to parent-client coordinates.
            // For example, screen (300,200) with the parent's client origin at (250,150) becomes
            // (50,50).
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        }
    }
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

int Window::clientWidth() const {
    RECT rect = {};
    if (hwnd_) GetClientRect(hwnd_, &rect);
    // A client rectangle always starts at (0,0), so right is the width; it is 0 without a window.
    return rect.right;
}

int Window::clientHeight() const {
    RECT rect = {};
    if (hwnd_) GetClientRect(hwnd_, &rect);
    return rect.bottom;
}

void Window::setPosition(int left, int top) {
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::setBounds(const Bounds& b) {
    // A negative size is no size: Windows would take it as zero anyway.
    if (hwnd_)
        MoveWindow(hwnd_, b.left, b.top, b.width > 0 ? b.width : 0, b.height > 0 ? b.height : 0,
                   TRUE);
}

void Window::setClientSize(int width, int height) {
    if (!hwnd_) return;
    RECT rect = {0, 0, width, height};
    // AdjustWindowRectEx grows the rectangle by the frame and caption of the current styles; FALSE
    // means no menu bar is counted. For a 400x300 client the left and top turn negative, and the
    // differences below give the outer size.
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::setVisible(bool visible) {
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

bool Window::visible() const {
    // This reads the window's own style bit, so it is true even when the window cannot be seen
    // because its parent is hidden.
    return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Window::setEnabled(bool enabled) {
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool Window::enabled() const {
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void Window::setFont(HFONT font) {
    // FALSE: the control takes the font without redrawing now.
    if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Window::focus() {
    if (hwnd_) SetFocus(hwnd_);
}

void Window::bringToFront() {
    if (hwnd_) SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Window::repaint() {
    if (!hwnd_) return;
    // TRUE also erases the background; UpdateWindow then sends WM_PAINT at once if anything is
    // invalid.
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
}

LRESULT Window::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultHandling(message, wParam, lParam);
}

bool Window::handleReflected(UINT, WPARAM, LPARAM, LRESULT&) {
    // false lets the parent's own handleMessage see the notification.
    return false;
}

LRESULT Window::defaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the client area is affected, so borders keep their resize cursors. Returning TRUE from
    // WM_SETCURSOR stops the system from setting the class cursor afterwards.
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
        if (HCURSOR cursor = Application::instance().screenCursor()) {
            SetCursor(cursor);
            return TRUE;
        }
    }
    if (systemProc_) return CallWindowProcA(systemProc_, hwnd_, message, wParam, lParam);
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

LRESULT Window::route(Window* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND child = notifyingChild(message, lParam)) {
        // Children without an object, and notifications about the receiving window itself, skip
        // reflection.
        if (Window* target = fromHandle(child); target && target != self) {
            LRESULT result = 0;
            if (target->handleReflected(message, wParam, lParam, result)) return result;
        }
    }
    if (message == WM_NCDESTROY) {
        // The object still has its handle while handling the last message.
        const LRESULT result = self->handleMessage(message, wParam, lParam);
        // The window is gone; the object stays, without it.
        if (self->hwnd_ == hwnd) self->detach();
        // By now hwnd() is nullptr, so the object can create a new window from here.
        self->onDestroyed();
        return result;
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT CALLBACK Window::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* self;
    if (message == WM_NCCREATE) {
        // lpCreateParams is the `this` that create passed; a window of the class made by another
        // route gets nullptr here and has no object.
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (self) self->attach(hwnd);
    } else {
        self = fromHandle(hwnd);
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) have no object yet.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    return route(self, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Window::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* self = fromHandle(hwnd);
    // A control that has lost its property is handed to DefWindowProcA.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    return route(self, hwnd, message, wParam, lParam);
}
