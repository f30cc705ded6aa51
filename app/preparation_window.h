// The preparation window: the small splash that covers the start-up work. It is the
// application's main window, created first and kept until the process ends. Hiding it always
// means moving it far off the screen; it is never made invisible.
#pragma once

#include <string>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/window.h"

class PreparationWindow : public Window {
  public:
    static constexpr char kClassName[] = "TpreparingInstallWnd";
    static constexpr int kClientWidth = 264;
    static constexpr int kClientHeight = 91;
    static constexpr int kInitialLeft = -1560;
    static constexpr int kInitialTop = -3000;
    static constexpr int kOffScreen = -3000;

    // Creates the window visible, off the screen, with the label "Preparing Installation...".
    bool create();

    void setCaption(const std::string& caption) { setText(caption); }
    // The label shows the text, painted at once rather than when the message loop next runs.
    void setStatusText(const std::string& text);
    void moveOffScreen();
    // Centres on the primary screen, then handles pending messages so it paints there.
    void centerOnScreen();

    // What the close box does, called with context; the main window itself is never closed on
    // its own.
    void setCloseHandler(Application::CloseHandler handler, void* context) {
        closeHandler_ = handler;
        closeContext_ = context;
    }

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    Label statusLabel_;
    Application::CloseHandler closeHandler_ = nullptr;
    void* closeContext_ = nullptr;
};

// The running program's file name with extension, without its folder.
std::string executableFileName();
