// The installer form: the preview on top, the licence below it, and a strip with the status
// line, the progress bar and the buttons. A view: it lays itself out, takes the screen states
// of an install and shows the texts it is told to. Install, Cancel, Done and a close request
// are events; the run object (app/installer_run.h) decides what each one does.
#pragma once

#include <functional>
#include <string>

#include "app/form_layout.h"
#include "flash/flash_panel.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

class InstallerForm : public Form {
  public:
    // The window class tests and launching programs find the form by.
    static constexpr char kClassName[] = "TInstallerForm";

    // The movie panel plays the preview movie in a Flash control it owns, and tears the control
    // down at its own WM_DESTROY.
    using MoviePanel = TFlashPanel;

    explicit InstallerForm(Application& application) : application_(application) {}

    // Creates the window, hidden and off the screen until the start-up places it, with its
    // controls but the licence viewer.
    bool create();
    // Creates the licence viewer, hidden. Apart from create() because RichEdit's libraries
    // (riched20.dll, which brings usp10.dll) cost about 1 MiB of memory: a quiet run, which
    // never shows the form, never loads them. Until then the viewer has no window.
    bool createLicenseViewer();
    // Shows the form in front of every other window.
    void showForm();
    // Destroys the window; closed() from then on.
    void closeWindow();
    bool closed() const { return closed_; }

    // ---- events, each run by the window's message handling ----
    std::function<void()> onInstall;       // the Install button (enabled)
    std::function<void()> onCancel;        // the Cancel button, or Escape
    std::function<void()> onDone;          // the Close button of the completed install
    std::function<void()> onCloseRequest;  // the close box or Alt+F4

    // ---- what the start-up does to the form, in its words ----
    // The caption, also the application's (taskbar) title.
    void setInstallerTitle(const std::string& title);
    void setContentPanelSize(int width, int height);
    // Loads the file into the licence viewer (RTF, or plain text when it is not RTF).
    ResultCode loadLicenseFile(const std::string& path);
    // The licence viewer visible or hidden; the final layout leaves room for it when shown.
    void showLicense(bool shown);
    // A licence to read: sizeable, the viewer 103 high, the height at least what shows it
    // whole, the width held at 490.
    void makeSizeableForLicense();
    // No licence: a single border, and a height that fits preview and buttons only.
    void makeFixedWithoutLicense();
    void setInstallButton(int width, const std::string& caption);
    void setCancelButtonVisible(bool visible);
    void setButtonCaptions(const std::string& cancel, const std::string& done);
    // Loads the picture into the preview (decoder by extension); the caller reports a failure.
    ResultCode loadPicture(const std::string& path);
    void showPicture(bool shown);  // the picture visible (and in front) or hidden
    void showMoviePanel(bool shown);
    // Plays the movie in the movie panel; anything but 0 means no preview plays.
    ResultCode playMovie(const std::string& path);
    // Gives the playing movie the keyboard focus.
    void activateMovie();
    // Stops the preview movie, which lets go of its file.
    void stopMovie();
    void setProgressMaximum(int maximum);
    void moveTo(int left, int top);
    // Left := (screen width - form width) div 2, Top likewise.
    void centerOnScreen();
    // The button placement, then fitClientHeight.
    void layoutForm();
    void fitClientHeight();
    // Cancel at the strip's right edge, Install at its left.
    void placeButtons();

    // ---- screen states of an install (the run skips them in quiet mode) ----
    void showStatus(const std::string& text);
    // One step of the progress bar, then a brief pause that lets the form repaint.
    void stepProgress();
    // About 100 ms in which the application handles its messages.
    void pauseBriefly();
    void setupInstallerFormForInstallation();
    void setupFormForInstallationComplete(ResultCode code);
    void resetFormAfterAbort();
    // A Cancel during an install: the progress bar back to 0, with two pauses for the user to
    // see it before the install stops at its next check.
    void showCancelling();

    // ---- the controls, in their parent-child order ----
    Panel contentPanel;
    Picture previewPicture;
    MoviePanel previewMovie;
    RichTextViewer licenseViewer;
    Panel buttonPanel;
    Label statusLine;
    ProgressBar progressBar;
    Button installButton;
    Button doneButton;
    Button cancelButton;
    Timer pauseTimer;

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool createControls();
    // The strip, the buttons, the progress bar and the licence viewer follow the form's size.
    void followFormSize();
    // The layout's sizes as the controls have them now.
    FormGeometry measuredGeometry() const;

    Application& application_;
    bool closed_ = false;
    bool licenseShown_ = false;
    FilterId rightClickFilter_ = 0;
    FilterId movieAccelerators_ = 0;
};
