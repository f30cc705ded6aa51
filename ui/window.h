// One base for every window of the program: our own top-level windows and panels, and the
// system's controls (BUTTON, STATIC, msctls_progress32, RichEdit), which are subclassed so that
// their messages reach the same object.
//
// Rules:
// - The object owns its HWND and is not copyable.
// - Teardown is explicit: the owner calls destroy() while the object is whole, so a derived
//   class sees its own WM_DESTROY (an ActiveX host must deactivate its control there).
//   Destroying a window destroys its children and owned windows as well; their objects see
//   their WM_DESTROY too. The base destructor only guards against an owner that forgot.
// - The window procedure finds its object through lpCreateParams at WM_NCCREATE (own classes)
//   or at subclassing (system controls), and keeps it in a window property.
// - A parent hands WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* about a child back to the child's
//   object (handleReflected) before its own handleMessage sees them: no parent-side switch on
//   control ids.
#pragma once

#include <windows.h>

#include <string>

struct WindowCreateArgs {
    const char* className = nullptr;  // registered by Window::registerClass, or a system class
    std::string caption;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    int left = CW_USEDEFAULT;
    int top = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;  // the parent of a child, the owner of a top-level window
    int id = 0;             // a child's control id; 0: one of its own, unique in the process
};

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The creation arguments of a child window of parent within bounds; style gets WS_CHILD, and
// WS_VISIBLE when visible.
WindowCreateArgs childWindowArgs(const char* className, DWORD style, const Bounds& bounds,
                                 HWND parent, bool visible);

class Window {
  public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Registers a class whose windows are Window objects. Safe to call more than once.
    static bool registerClass(const char* className, HBRUSH background = nullptr);
    // The object of a window made by this layer, or nullptr.
    static Window* fromHandle(HWND window);

    // A window of a class registered with registerClass.
    bool create(const WindowCreateArgs& args);
    // Destroys the window (and its children and owned windows) while this object is whole.
    void destroy();
    HWND hwnd() const { return hwnd_; }

    std::string text() const;
    void setText(const std::string& text);

    RECT bounds() const;            // window rectangle in screen coordinates
    Bounds boundsInParent() const;  // for a child: in its parent's client coordinates
    int clientWidth() const;
    int clientHeight() const;
    void setPosition(int left, int top);
    void setBounds(const Bounds& bounds);
    // Sizes the window so that its client area is width x height for its current styles.
    void setClientSize(int width, int height);
    void setVisible(bool visible);
    bool visible() const;
    void setEnabled(bool enabled);
    bool enabled() const;
    void setFont(HFONT font);
    void focus();
    // To the top of its siblings' z-order.
    void bringToFront();
    // Paints now instead of when the message loop next runs.
    void repaint();

  protected:
    // A system control as a Window: created, then subclassed. lpCreateParams stays the
    // system's (RichEdit and others read it), so the object is attached after creation.
    // inDialogFont: the control's text in the default GUI font, as a dialog's controls have it.
    bool createSystemControl(const WindowCreateArgs& args, bool inDialogFont = false);

    // Messages not handled here go to defaultHandling.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc, or the system control's own procedure.
    LRESULT defaultHandling(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification about this window that its parent received (WM_COMMAND with this window
    // as lParam, WM_NOTIFY from it, WM_CTLCOLOR* for it). true: handled, result is the answer.
    virtual bool handleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // After WM_NCDESTROY; the object lives on without a window.
    virtual void onDestroyed() {}

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT route(Window* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void attach(HWND hwnd);
    void detach();

    HWND hwnd_ = nullptr;
    WNDPROC systemProc_ = nullptr;  // set for a subclassed system control
};

// The GUI font of the system, for windows that have no font of their own.
HFONT defaultGuiFont();
