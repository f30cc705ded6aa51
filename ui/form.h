// A top-level form: a window of our own class owned by the application's taskbar window, with
// the keyboard handling of a dialog (Tab and Shift+Tab move the focus, Enter presses the focused
// button, Escape the form's escape button), size limits for the user's resizing, and one font
// for its controls.
#pragma once

#include <windows.h>

#include <string>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/scoped_win.h"
#include "ui/window.h"

struct FormArgs {
    const char* className = nullptr;  // registered by Form::create
    std::string caption;
    int left = 0;
    int top = 0;
    int clientWidth = 200;
    int clientHeight = 100;
    bool sizeable = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool stayOnTop = false;
    bool visible = false;
    // The font the form's controls take (setFont on each); empty: the system's GUI font.
    std::string fontName;
    int fontHeight = 0;  // logical units; negative is the character height, as LOGFONT has it
};

// Window sizes, not client sizes, as the user drags them; 0 means no limit.
struct SizeConstraints {
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
};

class Form : public Window {
  public:
    bool create(const FormArgs& args);

    HFONT font() const { return font_ ? font_.get() : defaultGuiFont(); }
    // A sizeable border (WS_THICKFRAME) or a single one; the window keeps its outer size.
    void setSizeable(bool sizeable);
    bool sizeable() const;
    void setSizeConstraints(const SizeConstraints& constraints) { constraints_ = constraints; }
    const SizeConstraints& sizeConstraints() const { return constraints_; }
    // The button Escape presses while it is visible and enabled; nullptr: none.
    void setEscapeButton(Button* button) { escapeButton_ = button; }

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    UniqueFont font_;
    SizeConstraints constraints_;
    Button* escapeButton_ = nullptr;
    FilterId dialogFilter_ = 0;
};
