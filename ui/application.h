// The application object: the one message loop with its filter chain, the taskbar title, the
// termination request and the screen cursor shared by every window of the process.
//
// One exists per run; the run object creates it and every window of this layer reaches it
// through Application::instance() while it lives. A fresh one starts with no request to
// terminate and no filters.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Where in the chain a filter runs. Every message the loop takes passes the stages in this
// order before it is dispatched; the first filter that returns true takes it out.
enum class FilterStage {
    Accelerators,  // an in-place ActiveX control's TranslateAccelerator
    Hooks,         // application-wide hooks (a form drops right clicks here)
    Dialogs,       // IsDialogMessage of a form: Tab, Enter and Escape
};

// true: the message is handled and is not dispatched.
using MessageFilter = std::function<bool(MSG& message)>;
using FilterId = int;

class Application {
  public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application of the run that is alive. There is exactly one while windows exist.
    static Application& instance();

    // Registers the window classes and creates the taskbar window. Call once, first.
    bool initialize(HINSTANCE instance);
    HINSTANCE instanceHandle() const { return instance_; }

    // The taskbar text. Top-level windows are owned by a zero-sized window that carries it, so
    // the taskbar shows one button with this text whatever the windows' own captions are.
    void setTitle(const std::string& title);
    const std::string& title() const { return title_; }
    HWND handle() const { return handle_; }

    // The first top-level window created; closing other windows never ends the process.
    void setMainWindow(HWND window);
    HWND mainWindow() const { return mainWindow_; }

    void bringToFront();

    FilterId addMessageFilter(FilterStage stage, MessageFilter filter);
    void removeMessageFilter(FilterId id);

    // Dispatches every message already queued, without waiting for more.
    void processMessages();
    // Waits for one message and dispatches it.
    void handleMessage();
    // Asks the message loop to end; run() returns once it sees the request.
    void terminate();
    // What a close request to the taskbar window does (the Close of its taskbar button, or a
    // WM_CLOSE from another program): the handler the owner of the windows sets, called with
    // its context, so that the run ends the way its own windows end it; terminate() when there
    // is none.
    using CloseHandler = void (*)(void* context);
    void setCloseHandler(CloseHandler handler, void* context) {
        closeHandler_ = handler;
        closeContext_ = context;
    }
    void requestClose();
    bool terminated() const { return terminated_; }
    // The message loop. When terminate() ran before, only what is pending is handled.
    void run();

    // The cursor every window of the process shows; nullptr means each window's own.
    HCURSOR screenCursor() const { return screenCursor_; }
    void setScreenCursor(HCURSOR cursor);

  private:
    struct Filter {
        FilterId id;
        FilterStage stage;
        MessageFilter filter;
    };

    // false when the message was WM_QUIT.
    bool dispatch(MSG& message);
    bool filtered(MSG& message);

    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    HWND mainWindow_ = nullptr;
    std::string title_;
    bool terminated_ = false;
    HCURSOR screenCursor_ = nullptr;
    std::vector<Filter> filters_;
    FilterId nextFilterId_ = 1;
    CloseHandler closeHandler_ = nullptr;
    void* closeContext_ = nullptr;
    Application* previous_ = nullptr;
};

// Shows the hourglass for the life of the object and then the cursor that was there before.
class HourglassCursor {
  public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

  private:
    HCURSOR previous_;
};
