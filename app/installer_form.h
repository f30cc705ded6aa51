// The installer form (TInstallerForm): the preview on top, the licence below it, and a strip
// with the status line, the progress bar and the buttons. Its creation runs the start-up before
// it is ever shown; the install sequence drives it through InstallHost; its close handling
// removes the run's work folder and tells the launcher.
#pragma once

#include <string>

#include "app/install_host.h"
#include "app/installer_run.h"
#include "flash/flash_panel.h"
#include "ui/controls.h"
#include "ui/form.h"

class TInstallerForm : public Form, public InstallHost {
  public:
    static constexpr char kClassName[] = "TInstallerForm";
    static constexpr int kFormWidth = 490;
    static constexpr int kContentTop = 1;
    static constexpr int kContentWidth = 482;
    static constexpr int kContentHeight = 272;
    static constexpr int kButtonPanelHeight = 63;
    static constexpr int kLicenseHeight = 103;

    // The movie panel plays the preview movie in a Flash control it owns, and tears the control
    // down at its own WM_DESTROY.
    using MoviePanel = TFlashPanel;

    // What runs inside the form's creation: the start-up sequence in the program, nothing
    // (or a test's set-up) in tests.
    using FormCreateHandler = void (*)(TInstallerForm& form);

    explicit TInstallerForm(InstallerRun& run) : run_(run) {}

    // Creates the window, hidden, with its controls, then runs FormCreate with the handler.
    // The start-up may close the form before this returns.
    bool create(FormCreateHandler startup);
    // Shows the form (FormShow brings it to the front).
    void showForm();
    // Closes the form unless an install runs (FormCloseQuery), with the close handling.
    void close();
    bool closed() const { return closed_; }
    // A close request from a window (the form's close box, the preparation window's, the
    // taskbar button's): during the start-up it waits, the start-up starts nothing more (no
    // Flash Player installer, no install), and the form closes once the start-up has ended;
    // during an install it is refused, as close() refuses it; otherwise the form closes.
    void requestClose();
    bool closeRequested() const { return closeRequested_; }
    bool creationFinished() const { return creationFinished_; }
    InstallerRun& run() { return run_; }
    RunState& state() { return run_.state; }
    bool quiet() const { return run_.state.displayMode == kDisplayQuiet; }

    // ---- what the start-up does to the form, in its words ----
    // The caption, also the application's (taskbar) title.
    void setInstallerTitle(const std::string& title);
    void setContentPanelSize(int width, int height);
    // Loads the file into licenseScrollBox (RTF, or plain text when it is not RTF).
    ResultCode loadLicenseFile(const std::string& path);
    // licenseScrollBox visible or hidden; the form's copy of hasLicense follows it.
    void showLicense(bool shown);
    // A licence to read: sizeable, the viewer 103 high, the height at least what shows it
    // whole, the width held at 490.
    void makeSizeableForLicense();
    // No licence: a single border, and a height that fits preview and buttons only.
    void makeFixedWithoutLicense();
    void setInstallButton(int width, const std::string& caption);
    void setCancelButtonVisible(bool visible);
    void setButtonCaptions(const std::string& cancel, const std::string& done);
    // Loads the picture into bmpPanel (decoder by extension); the caller reports a failure.
    ResultCode loadPicture(const std::string& path);
    void showPicture(bool shown);  // bmpPanel visible (and in front) or hidden
    void showMoviePanel(bool shown);
    // Plays the movie in moviePanel1; anything but 0 means no preview plays.
    ResultCode playMovie(const std::string& path);
    // Gives the playing movie the keyboard focus.
    void activateMovie();
    void setProgressMaximum(int maximum);
    void moveTo(int left, int top);
    // Left := (screen width - form width) div 2, Top likewise.
    void centerOnScreen();
    // Button placement (FormResize step 3), then fitClientHeight.
    void layoutForm();
    void fitClientHeight();
    // FormResize step 3.
    void placeButtons();

    // ---- screen operations (each does nothing in quiet mode, pauseBriefly aside) ----
    void showStatus(const std::string& text) override;
    void stepProgress() override;
    void pauseBriefly();
    void setupInstallerFormForInstallation() override;
    void setupFormForInstallationComplete(ResultCode code) override;
    void resetFormAfterAbort() override;

    // ---- the rest of InstallHost ----
    bool cancelRequested() const override;
    void requestCancel() override;
    void refreshPreparationWindow() override;
    void notifyLauncher(const std::string& text) override;
    void bringApplicationToFront() override;
    void processPendingMessages() override;

    // ---- handlers ----
    void installBtnClick();
    void cancelBtnClick();
    void doneBtnClick();
    void pauseTimerTimer();
    // true: the message is dropped (every WM_RBUTTONDOWN of the application).
    bool ApplicationEvents1Message(const MSG& message);

    // ---- the controls, in their parent-child order ----
    Panel contentPanel;
    Picture bmpPanel;
    MoviePanel moviePanel1;
    RichTextViewer licenseScrollBox;
    Panel buttonPanel;
    Label labCopying;
    ProgressBar progressBar;
    Button installBtn;
    Button doneBtn;
    Button cancelBtn;
    Timer pauseTimer;

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    bool createControls();
    void FormCreate(FormCreateHandler startup);
    void FormShow();
    void FormResize();
    bool FormCloseQuery() const;
    void FormClose();
    // Stops the preview movie; the movie panel's part once it plays one.
    void stopMovie();

    InstallerRun& run_;
    bool closed_ = false;
    bool closeRequested_ = false;  // during the start-up, until it has ended
    bool startupRunning_ = false;
    bool creationFinished_ = false;
    FilterId applicationEvents1_ = 0;
    FilterId movieAccelerators_ = 0;
};
