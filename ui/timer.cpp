/*
 * Runs a callback at a fixed interval through a hidden owned window that receives WM_TIMER. Timer
 * keeps the interval and the enabled flag, and setEnabled starts or kills the system timer once
 * that window exists. The window's handler calls onTimer only while the timer is enabled, and it
 * clears the flag when the window is destroyed.
 */
#include "ui/controls.h"

namespace {
constexpr char kTimerClass[] = "NrvTimer";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

bool Timer::create(HWND owner, const TimerArgs& args) {
    // The interval is stored before the window exists, so the setEnabled call below can use it.
    intervalMs_ = args.intervalMs;
    if (!window_.create(owner)) return false;
    setEnabled(args.enabled);
    return true;
}

void Timer::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Without a window, only the flag is kept.
    if (!window_.hwnd()) return;
    // SetTimer again restarts the interval, as re-enabling a timer should.
    if (enabled) {
        SetTimer(window_.hwnd(), kTimerId, intervalMs_, nullptr);
    } else {
        KillTimer(window_.hwnd(), kTimerId);
    }
}

bool Timer::TickWindow::create(HWND owner) {
    if (!registerClass(kTimerClass)) return false;
    WindowCreateArgs args;
    args.className = kTimerClass;
    // Hidden and owned: it never shows, and it goes when its owner goes.
    args.style = WS_POPUP;
    args.left = 0;
    args.top = 0;
    args.width = 0;
    args.height = 0;
    args.parent = owner;
    return Window::create(args);
}

LRESULT Timer::TickWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTimerId) {
        // enabled_ is checked because a WM_TIMER that is already queued may still arrive after
        // KillTimer.
        if (timer_.enabled_ && timer_.onTimer) timer_.onTimer();
        return 0;
    }
    if (message == WM_DESTROY) {
        KillTimer(hwnd(), kTimerId);
        timer_.enabled_ = false;
    }
    return defaultHandling(message, wParam, lParam);
}
