// The controls of the window layer, one small file each: panel, label, button, progress bar,
// read-only rich-text viewer, picture and timer. Each has a creation-arguments struct whose
// defaults are the common case. Every control is a Window (ui/window.h): the owner destroys it
// explicitly, usually by destroying the top-level window it lives in.
#pragma once

#include <ocidl.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "sys/result_codes.h"
#include "ui/scoped_win.h"
#include "ui/window.h"

// ---- panel (panel.cpp): a plain container of our own class -------------------------------

enum class Bevel {
    None,
    LoweredOuter,  // a one-pixel sunken frame inside the panel's edge
};

struct PanelArgs {
    Bounds bounds;
    Bevel bevel = Bevel::None;
    bool whiteBackground = false;  // otherwise the button face colour
    bool visible = true;
};

class Panel : public Window {
  public:
    bool create(HWND parent, const PanelArgs& args);
    // The client area inside the bevel: what a child that fills the panel covers.
    Bounds innerBounds() const;
    // The child covers innerBounds() now and after every change of the panel's size.
    void fillWith(Window& child);

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void fitFillingChildren();

    Bevel bevel_ = Bevel::None;
    bool white_ = false;
    std::vector<Window*> filling_;
};

// ---- label (label.cpp): a STATIC text ---------------------------------------------------

struct LabelArgs {
    std::string caption;
    Bounds bounds;
    bool centred = false;  // horizontally and, for one line, vertically
    bool visible = true;
    int id = 0;  // 0xFFFF is the id of a dialog's static texts, which automation reads
};

class Label : public Window {
  public:
    bool create(HWND parent, const LabelArgs& args);
};

// ---- button (button.cpp): a push button with a click handler ----------------------------

struct ButtonArgs {
    std::string caption;
    Bounds bounds;
    bool visible = true;
    bool enabled = true;
};

class Button : public Window {
  public:
    bool create(HWND parent, const ButtonArgs& args);
    // Runs on BN_CLICKED, which its parent reflects here; never for a disabled button.
    std::function<void()> onClick;

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool handleReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// ---- progress bar (progress_bar.cpp): msctls_progress32 ---------------------------------

struct ProgressBarArgs {
    Bounds bounds;
    int minimum = 0;
    int maximum = 100;  // at most 65535: the Windows 95 control has a 16-bit range
    int step = 1;
    bool visible = true;
};

class ProgressBar : public Window {
  public:
    bool create(HWND parent, const ProgressBarArgs& args);
    void setMaximum(int maximum);
    int maximum() const { return maximum_; }
    void setPosition(int position);
    int position() const;
    void stepIt();

  private:
    int minimum_ = 0;
    int maximum_ = 100;
};

// ---- rich-text viewer (rich_text_viewer.cpp): a read-only RichEdit ----------------------

struct RichTextViewerArgs {
    Bounds bounds;
    bool visible = true;
};

class RichTextViewer : public Window {
  public:
    bool create(HWND parent, const RichTextViewerArgs& args);
    // The file as RTF, or as plain text when it does not begin with "{\rtf", streamed in from
    // the file a block at a time. kOk, the file's I/O error number, or kErrRichTextNotLoaded.
    ResultCode load(const std::string& path);

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// ---- picture (picture.cpp): a bitmap or JPEG drawn stretched ----------------------------

struct PictureArgs {
    Bounds bounds;
    bool visible = true;
};

class Picture : public Window {
  public:
    bool create(HWND parent, const PictureArgs& args);
    // Decodes the file as its extension says (".bmp"; ".jpg" or ".jpeg"). kOk, the file's I/O
    // error number, kErrNoMemory, or kErrPictureNotDecoded (also for a file larger than
    // kPictureFileSizeLimit, which is not read); on failure the control shows no picture.
    ResultCode load(const std::string& path);
    bool hasPicture() const { return static_cast<bool>(picture_); }

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    ComPtr<IPicture> picture_;
};

// ---- timer (timer.cpp): WM_TIMER ticks delivered to a handler ---------------------------

struct TimerArgs {
    UINT intervalMs = 1000;
    bool enabled = true;
};

class Timer {
  public:
    // The ticks arrive through a hidden window owned by owner, so destroying the owner ends
    // them; destroy() ends them earlier.
    bool create(HWND owner, const TimerArgs& args);
    void destroy() { window_.destroy(); }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    std::function<void()> onTimer;

  private:
    class TickWindow : public Window {
      public:
        explicit TickWindow(Timer& timer) : timer_(timer) {}
        bool create(HWND owner);

      protected:
        LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

      private:
        Timer& timer_;
    };

    TickWindow window_{*this};
    UINT intervalMs_ = 1000;
    bool enabled_ = false;
};
