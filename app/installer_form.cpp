#include "app/installer_form.h"

#include <string>

#include "app/display_control_panel.h"
#include "app/install_sequence.h"
#include "app/screen_position.h"
#include "sys/file_operations.h"
#include "sys/install_error.h"

namespace {
constexpr int kButtonTop = 36;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;
}  // namespace

bool TInstallerForm::create(FormCreateHandler startup) {
    FormArgs args;
    args.className = kClassName;
    // Off the screen until the start-up places it; single border, system menu only.
    args.left = -3000;
    args.top = -3000;
    args.clientWidth = kContentWidth;
    args.clientHeight = kContentTop + kContentHeight + 2 + 2 + kButtonPanelHeight;
    args.stayOnTop = true;
    // A fixed pixel height: the form does not scale with the screen's font size.
    args.fontName = "MS Sans Serif";
    args.fontHeight = -11;
    if (!Form::create(args)) return false;
    SetWindowPos(hwnd(), nullptr, 0, 0, kFormWidth, bounds().bottom - bounds().top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!createControls()) {
        destroy();
        return false;
    }
    state().feedback = this;
    run_.launcher.setNoticeSenderWindow(hwnd());
    FormCreate(startup);
    return true;
}

bool TInstallerForm::createControls() {
    PanelArgs content;
    content.bounds = {0, kContentTop, kContentWidth, kContentHeight};
    content.bevel = Bevel::LoweredOuter;
    if (!contentPanel.create(hwnd(), content)) return false;
    if (!bmpPanel.create(contentPanel.hwnd(), {})) return false;
    if (!moviePanel1.Create(contentPanel.hwnd())) return false;
    contentPanel.fillWith(bmpPanel);
    contentPanel.fillWith(moviePanel1);

    RichTextViewerArgs licence;
    licence.bounds = {0, kContentTop + kContentHeight + 2, clientWidth(), kLicenseHeight};
    licence.visible = false;
    if (!licenseScrollBox.create(hwnd(), licence)) return false;

    PanelArgs strip;
    strip.bounds = {1, clientHeight() - kButtonPanelHeight, clientWidth() - 2, kButtonPanelHeight};
    if (!buttonPanel.create(hwnd(), strip)) return false;
    LabelArgs status;
    status.bounds = {2, 3, 360, 13};
    status.visible = false;
    if (!labCopying.create(buttonPanel.hwnd(), status)) return false;
    ProgressBarArgs progress;
    progress.bounds = {1, 20, 480, 12};
    progress.minimum = 0;
    progress.step = 1;
    if (!progressBar.create(buttonPanel.hwnd(), progress)) return false;
    ButtonArgs install;
    install.caption = "Install";
    install.bounds = {0, kButtonTop, 80, kButtonHeight};
    if (!installBtn.create(buttonPanel.hwnd(), install)) return false;
    ButtonArgs done;
    done.caption = "Close";
    done.bounds = {400, kButtonTop, 80, kButtonHeight};
    done.visible = false;
    if (!doneBtn.create(buttonPanel.hwnd(), done)) return false;
    ButtonArgs cancel;
    cancel.caption = "Cancel";
    cancel.bounds = {0, kButtonTop, 80, kButtonHeight};
    if (!cancelBtn.create(buttonPanel.hwnd(), cancel)) return false;
    TimerArgs pause;
    pause.intervalMs = 100;
    pause.enabled = false;
    if (!pauseTimer.create(hwnd(), pause)) return false;

    for (Window* control : {static_cast<Window*>(&licenseScrollBox),
                            static_cast<Window*>(&labCopying), static_cast<Window*>(&installBtn),
                            static_cast<Window*>(&doneBtn), static_cast<Window*>(&cancelBtn)}) {
        control->setFont(font());
    }
    installBtn.onClick = [this] { installBtnClick(); };
    cancelBtn.onClick = [this] { cancelBtnClick(); };
    doneBtn.onClick = [this] { doneBtnClick(); };
    pauseTimer.onTimer = [this] { pauseTimerTimer(); };
    setEscapeButton(&cancelBtn);
    applicationEvents1_ = run_.application.addMessageFilter(
        FilterStage::Hooks, [this](MSG& message) { return ApplicationEvents1Message(message); });
    // A playing movie sees its keystrokes before the form's dialog keys do.
    movieAccelerators_ = run_.application.addMessageFilter(
        FilterStage::Accelerators,
        [](MSG& message) { return translateActiveXAccelerator(message); });
    FormResize();
    placeButtons();
    return true;
}

void TInstallerForm::FormCreate(FormCreateHandler startup) {
    startupRunning_ = true;
    if (startup) startup(*this);
    startupRunning_ = false;
    creationFinished_ = true;
    // A close asked for while the start-up ran: now that nothing runs on it, the form can go.
    if (closeRequested_) close();
}

void TInstallerForm::showForm() {
    if (closed_ || !hwnd()) return;
    ShowWindow(hwnd(), SW_SHOW);
    FormShow();
}

void TInstallerForm::FormShow() {
    BringWindowToTop(hwnd());
    SetForegroundWindow(hwnd());
}

// ---- filling the form -------------------------------------------------------------------

void TInstallerForm::setInstallerTitle(const std::string& title) {
    setText(title);
    run_.application.setTitle(title);
}

void TInstallerForm::setContentPanelSize(int width, int height) {
    const Bounds at = contentPanel.boundsInParent();
    contentPanel.setBounds({at.left, at.top, width, height});
}

ResultCode TInstallerForm::loadLicenseFile(const std::string& path) {
    return licenseScrollBox.load(path);
}

void TInstallerForm::showLicense(bool shown) {
    licenseScrollBox.setVisible(shown);
    state().licenseShown = shown;
}

void TInstallerForm::makeSizeableForLicense() {
    setSizeable(true);
    const Bounds viewer = licenseScrollBox.boundsInParent();
    licenseScrollBox.setBounds({viewer.left, viewer.top, viewer.width, kLicenseHeight});
    const Bounds content = contentPanel.boundsInParent();
    SizeConstraints limits;
    limits.minHeight = content.top + content.height + 2 + kLicenseHeight + 4 +
                       buttonPanel.boundsInParent().height + 20;
    limits.minWidth = kFormWidth;
    limits.maxWidth = kFormWidth;
    setSizeConstraints(limits);
}

void TInstallerForm::makeFixedWithoutLicense() {
    setSizeable(false);
    const Bounds content = contentPanel.boundsInParent();
    const int height = content.top + content.height + 2 + 2 + buttonPanel.boundsInParent().height;
    SizeConstraints limits;
    limits.minHeight = height;
    setSizeConstraints(limits);
    setClientSize(clientWidth(), height);
}

void TInstallerForm::setInstallButton(int width, const std::string& caption) {
    const Bounds at = installBtn.boundsInParent();
    installBtn.setBounds({at.left, at.top, width, at.height});
    installBtn.setText(caption);
}

void TInstallerForm::setCancelButtonVisible(bool visible) {
    cancelBtn.setVisible(visible);
}

void TInstallerForm::setButtonCaptions(const std::string& cancel, const std::string& done) {
    cancelBtn.setText(cancel);
    doneBtn.setText(done);
}

ResultCode TInstallerForm::loadPicture(const std::string& path) {
    return bmpPanel.load(path);
}

void TInstallerForm::showPicture(bool shown) {
    bmpPanel.setVisible(shown);
    if (shown) bmpPanel.bringToFront();
}

void TInstallerForm::showMoviePanel(bool shown) {
    moviePanel1.setVisible(shown);
}

void TInstallerForm::setProgressMaximum(int maximum) {
    progressBar.setMaximum(maximum);
}

void TInstallerForm::moveTo(int left, int top) {
    setPosition(left, top);
}

void TInstallerForm::centerOnScreen() {
    const RECT rect = bounds();
    const ScreenPosition position =
        centredOnScreen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                        {rect.right - rect.left, rect.bottom - rect.top});
    setPosition(position.left, position.top);
}

// ---- layout -----------------------------------------------------------------------------

void TInstallerForm::placeButtons() {
    const int panelWidth = buttonPanel.boundsInParent().width;
    const Bounds cancel = cancelBtn.boundsInParent();
    const int cancelLeft = panelWidth - 1 - cancel.width;
    cancelBtn.setBounds({cancelLeft, cancel.top, cancel.width, cancel.height});
    const Bounds install = installBtn.boundsInParent();
    installBtn.setBounds(
        {cancelLeft - kButtonGap - install.width, install.top, install.width, install.height});
}

void TInstallerForm::layoutForm() {
    placeButtons();
    fitClientHeight();
}

void TInstallerForm::fitClientHeight() {
    const Bounds content = contentPanel.boundsInParent();
    int height = content.top + content.height + 2;
    if (state().licenseShown) height += licenseScrollBox.boundsInParent().height + 4;
    height += buttonPanel.boundsInParent().height;
    setClientSize(clientWidth(), height);
}

void TInstallerForm::FormResize() {
    if (!buttonPanel.hwnd()) return;  // WM_SIZE during creation, before the controls exist
    const RECT outer = bounds();
    const int formHeight = outer.bottom - outer.top;
    const int frame = formHeight - clientHeight();
    buttonPanel.setBounds(
        {1, formHeight - (frame + kButtonPanelHeight), clientWidth() - 2, kButtonPanelHeight});
    placeButtons();
    // The progress bar keeps its one-pixel margins as the strip's width changes.
    const Bounds progress = progressBar.boundsInParent();
    progressBar.setBounds({progress.left, progress.top,
                           buttonPanel.boundsInParent().width - 2 * progress.left,
                           progress.height});
    const Bounds content = contentPanel.boundsInParent();
    const int viewerTop = content.top + content.height + 2;
    licenseScrollBox.setBounds(
        {0, viewerTop, clientWidth(),
         (buttonPanel.boundsInParent().top - 2) - (content.top + content.height + 4)});
}

// ---- screen operations ------------------------------------------------------------------

void TInstallerForm::showStatus(const std::string& text) {
    if (quiet()) return;
    labCopying.setVisible(true);
    labCopying.setText(text);
    labCopying.repaint();
}

void TInstallerForm::stepProgress() {
    if (quiet()) return;
    progressBar.stepIt();
    pauseBriefly();
}

void TInstallerForm::pauseBriefly() {
    Application& application = run_.application;
    pauseTimer.setEnabled(true);
    // One message at a time, waiting for each, until the timer's first tick switches it off;
    // the form's destruction ends the timer too.
    while (pauseTimer.enabled() && !application.terminated()) application.handleMessage();
    application.bringToFront();
}

void TInstallerForm::setupInstallerFormForInstallation() {
    if (quiet()) return;
    installBtn.setEnabled(false);
    cancelBtn.setVisible(true);
    showStatus("Installing Screen Saver...");
}

void TInstallerForm::setupFormForInstallationComplete(ResultCode code) {
    if (quiet()) return;
    if (code == kOk) progressBar.setPosition(progressBar.maximum());
    pauseBriefly();
    pauseBriefly();
    progressBar.setPosition(0);
    switch (code) {
        case kOk:
            showStatus("Screen Saver Installation and Setup Complete.");
            doneBtn.setVisible(true);
            doneBtn.focus();
            installBtn.setVisible(false);
            cancelBtn.setVisible(false);
            repaint();
            installBtn.setEnabled(false);
            break;
        case 5:
            showStatus("Installation Aborted: Insufficient user account privileges.");
            showInstallError(5, "5");
            break;
        case kErrSaverInUse:
            showStatus("Installation Aborted: Screen saver cannot be replaced.");
            showInstallError(kErrSaverInUse, "-38");
            break;
        default:
            showStatus("Install failed. Error: " + std::to_string(code));
            break;
    }
}

void TInstallerForm::resetFormAfterAbort() {
    if (quiet()) return;
    progressBar.setPosition(0);
    showStatus("");
    cancelBtn.setEnabled(true);
    installBtn.setEnabled(true);
    repaint();
}

// ---- the rest of InstallHost ------------------------------------------------------------

bool TInstallerForm::cancelRequested() const {
    return run_.flags.cancelRequested;
}

void TInstallerForm::requestCancel() {
    run_.flags.cancelRequested = true;
}

void TInstallerForm::refreshPreparationWindow() {
    if (TpreparingInstallWnd* preparing = run_.preparing()) preparing->repaint();
}

void TInstallerForm::notifyLauncher(const std::string& text) {
    run_.launcher.notifyLauncher(text);
}

void TInstallerForm::bringApplicationToFront() {
    run_.application.bringToFront();
}

void TInstallerForm::processPendingMessages() {
    run_.application.processMessages();
}

// ---- handlers ---------------------------------------------------------------------------

void TInstallerForm::installBtnClick() {
    InstallerFlags& flags = run_.flags;
    if (flags.installing || !creationFinished_) return;
    flags.installing = true;
    flags.cancelRequested = false;
    const ResultCode result = installSaver(state(), *this);
    // A Cancel between two steps leaves the result at 0 with nothing installed: the form is
    // back in its ready state and waits for another attempt.
    const bool installed = result == kOk && !flags.cancelRequested;
    if (installed) openScreenSaverControlPanel(state(), *this);
    flags.installing = false;
    if (installed) {
        close();
        run_.application.terminate();
    }
}

void TInstallerForm::cancelBtnClick() {
    if (run_.flags.installing) {
        run_.flags.cancelRequested = true;
        showStatus("Installation Aborted. Cleaning up files...");
        progressBar.setPosition(0);
        progressBar.repaint();
        pauseBriefly();
        pauseBriefly();
        return;
    }
    close();
    run_.application.terminate();
}

void TInstallerForm::doneBtnClick() {
    close();
    run_.application.terminate();
}

void TInstallerForm::pauseTimerTimer() {
    pauseTimer.setEnabled(false);
}

bool TInstallerForm::ApplicationEvents1Message(const MSG& message) {
    // No control, the movie least of all, sees a right click or shows a context menu.
    return message.message == WM_RBUTTONDOWN;
}

// ---- closing ----------------------------------------------------------------------------

void TInstallerForm::close() {
    if (closed_ || !FormCloseQuery()) return;
    FormClose();
}

void TInstallerForm::requestClose() {
    // The start-up runs inside the form's creation, on this very stack: closing now would pull
    // the form and WorkDir from under it. A user who closes a window wants the run to end, so
    // the request is kept rather than dropped (FormCreate and the start-up's steps read it).
    if (startupRunning_) {
        closeRequested_ = true;
        return;
    }
    close();
}

bool TInstallerForm::FormCloseQuery() const {
    return !run_.flags.installing;
}

void TInstallerForm::stopMovie() {
    moviePanel1.stopMovie();
}

ResultCode TInstallerForm::playMovie(const std::string& path) {
    return moviePanel1.playMovie(path);
}

void TInstallerForm::activateMovie() {
    moviePanel1.activateMovie();
}

void TInstallerForm::FormClose() {
    closed_ = true;
    if (!quiet()) stopMovie();
    // The outcome is not examined: nothing more can be done about a folder that stays.
    if (!state().folders.workDir.empty()) deleteFolderTree(state().folders.workDir);
    destroy();
    run_.launcher.postLauncherClose();
    run_.application.terminate();
}

LRESULT TInstallerForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            FormResize();
            break;
        case WM_CLOSE:
            requestClose();
            return 0;
        case WM_DESTROY:
            run_.application.removeMessageFilter(applicationEvents1_);
            run_.application.removeMessageFilter(movieAccelerators_);
            applicationEvents1_ = 0;
            movieAccelerators_ = 0;
            break;
    }
    return Form::handleMessage(message, wParam, lParam);
}
