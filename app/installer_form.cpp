/*
 * Builds the installer form and lays it out: create() makes the window off the screen,
 * createControls() the preview panel, the button strip and the pause timer, and
 * createLicenseViewer() adds the viewer on demand. The form_layout sums are fed by
 * measuredGeometry(), which reads the controls' current bounds, and every WM_SIZE re-runs
 * followFormSize() so the strip, buttons, progress bar and viewer track the window. During an
 * install the screen-state methods rewrite the strip, and pauseBriefly() handles the application's
 * messages for about 100 ms, which is when button clicks reach the event callbacks.
 */
#include "app/installer_form.h"

#include <string>

#include "app/form_layout.h"
#include "app/screen_position.h"
#include "sys/install_error.h"

namespace {
constexpr int kButtonTop = 36;
constexpr int kButtonHeight = 25;
// The sizes the form is made with; the start-up and the user's resizing change some of them.
constexpr FormGeometry kInitialGeometry{};
}  // namespace

bool InstallerForm::create() {
    FormArgs args;
    args.className = kClassName;
    // Off the screen until the start-up places it; single border, system menu only.
    args.left = -3000;
    args.top = -3000;
    args.clientWidth = kContentWidth;
    // 340 with the default geometry, the height without a licence; the licence viewer is created
    // later and fitted by followFormSize.
    args.clientHeight = clientHeightWithoutLicense(kInitialGeometry);
    args.stayOnTop = true;
    // A fixed pixel height: the form does not scale with the screen's font size.
    args.fontName = "MS Sans Serif";
    args.fontHeight = -11;
    if (!Form::create(args)) return false;
    // Widens the window to its outer width of 490 and keeps the outer height that Form::create
    // gave for the 340-high client.
    SetWindowPos(hwnd(), nullptr, 0, 0, kFormWidth, bounds().bottom - bounds().top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!createControls()) {
        // A control that fails leaves a half-built window, so it is destroyed and create() reports
        // failure.
        destroy();
        return false;
    }
    return true;
}

bool InstallerForm::createControls() {
    const FormGeometry& g = kInitialGeometry;
    PanelArgs content;
    content.bounds = {0, g.contentTop, kContentWidth, g.contentHeight};
    content.bevel = Bevel::LoweredOuter;
    if (!contentPanel.create(hwnd(), content)) return false;
    if (!previewPicture.create(contentPanel.hwnd(), {})) return false;
    if (!previewMovie.Create(contentPanel.hwnd())) return false;
    contentPanel.fillWith(previewPicture);
    // Both preview controls fill the content panel; showPicture brings the picture to the front
    // when it is shown.
    contentPanel.fillWith(previewMovie);

    PanelArgs strip;
    // The strip sits at the client's bottom: with the 340-high client it starts at 340 - 63 = 277,
    // inset one pixel on each side.
    strip.bounds = {1, clientHeight() - g.buttonPanelHeight, clientWidth() - 2,
                    g.buttonPanelHeight};
    if (!buttonPanel.create(hwnd(), strip)) return false;
    LabelArgs status;
    status.bounds = {2, 3, 360, 13};
    status.visible = false;
    if (!statusLine.create(buttonPanel.hwnd(), status)) return false;
    ProgressBarArgs progress;
    // Width 480 here; followFormSize resets it to the strip's width minus twice the left margin.
    progress.bounds = {1, 20, 480, 12};
    progress.minimum = 0;
    progress.step = 1;
    if (!progressBar.create(buttonPanel.hwnd(), progress)) return false;
    ButtonArgs install;
    install.caption = "Install";
    // Install and Cancel both start at left 0; placeButtons below moves them to the strip's right
    // edge.
    install.bounds = {0, kButtonTop, 80, kButtonHeight};
    if (!installButton.create(buttonPanel.hwnd(), install)) return false;
    ButtonArgs done;
    done.caption = "Close";
    done.bounds = {400, kButtonTop, 80, kButtonHeight};
    done.visible = false;
    if (!doneButton.create(buttonPanel.hwnd(), done)) return false;
    ButtonArgs cancel;
    cancel.caption = "Cancel";
    cancel.bounds = {0, kButtonTop, 80, kButtonHeight};
    if (!cancelButton.create(buttonPanel.hwnd(), cancel)) return false;
    TimerArgs pause;
    pause.intervalMs = 100;
    pause.enabled = false;
    if (!pauseTimer.create(hwnd(), pause)) return false;

    // The progress bar and the licence viewer are not in this list; the viewer gets the form's
    // font when createLicenseViewer makes it.
    for (Window* control : {static_cast<Window*>(&statusLine), static_cast<Window*>(&installButton),
                            static_cast<Window*>(&doneButton), static_cast<Window*>(&cancelButton)}) {
        control->setFont(font());
    }
    installButton.onClick = [this] {
        if (onInstall) onInstall();
    };
    cancelButton.onClick = [this] {
        if (onCancel) onCancel();
    };
    doneButton.onClick = [this] {
        if (onDone) onDone();
    };
    // The pause ends at the timer's first tick.
    pauseTimer.onTimer = [this] { pauseTimer.setEnabled(false); };
    setEscapeButton(&cancelButton);
    // No control, the movie least of all, sees a right click or shows a context menu.
    rightClickFilter_ = application_.addMessageFilter(
        FilterStage::Hooks, [](MSG& message) { return message.message == WM_RBUTTONDOWN; });
    // A playing movie sees its keystrokes before the form's dialog keys do.
    movieAccelerators_ = application_.addMessageFilter(FilterStage::Accelerators, [](MSG& message) {
        return translateActiveXAccelerator(message);
    });
    // Needed here because the WM_SIZE messages sent during create() came before the strip existed
    // and were ignored.
    followFormSize();
    placeButtons();
    return true;
}

bool InstallerForm::createLicenseViewer() {
    // A second call finds the window and returns true without creating another.
    if (licenseViewer.hwnd()) return true;
    RichTextViewerArgs licence;
    licence.bounds = {0, licenseViewerTop(kInitialGeometry), clientWidth(),
                      kInitialGeometry.licenseHeight};
    licence.visible = false;
    if (!licenseViewer.create(hwnd(), licence)) return false;
    // Between the preview and the strip in the z-order, which is also the tab order, as if it
    // had been made with the other controls.
    SetWindowPos(licenseViewer.hwnd(), contentPanel.hwnd(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    licenseViewer.setFont(font());
    // The size the form has by now, as every WM_SIZE since the form's creation would have left.
    followFormSize();
    return true;
}

void InstallerForm::showForm() {
    if (closed_ || !hwnd()) return;
    ShowWindow(hwnd(), SW_SHOW);
    BringWindowToTop(hwnd());
    SetForegroundWindow(hwnd());
}

void InstallerForm::closeWindow() {
    // closed_ is set before destroy, so showForm and callers of closed() see the form as closed
    // from the moment destruction begins.
    closed_ = true;
    destroy();
}

// ---- filling the form -------------------------------------------------------------------

void InstallerForm::setInstallerTitle(const std::string& title) {
    setText(title);
    application_.setTitle(title);
}

void InstallerForm::setContentPanelSize(int width, int height) {
    const Bounds at = contentPanel.boundsInParent();
    // Keeps the panel's position; only its size changes, and measuredGeometry reads the new height
    // at the next layout.
    contentPanel.setBounds({at.left, at.top, width, height});
}

ResultCode InstallerForm::loadLicenseFile(const std::string& path) {
    return licenseViewer.load(path);
}

void InstallerForm::showLicense(bool shown) {
    licenseViewer.setVisible(shown);
    // licenseShown_ is what fitClientHeight reads to reserve room for the viewer.
    licenseShown_ = shown;
}

void InstallerForm::makeSizeableForLicense() {
    setSizeable(true);
    FormGeometry g = measuredGeometry();
    // The viewer's measured height is replaced by the initial 103 before the minimum is computed:
    // 273 + 2 + 103 + 4 + 63 + 20 = 465 with the default preview.
    g.licenseHeight = kInitialGeometry.licenseHeight;
    const Bounds viewer = licenseViewer.boundsInParent();
    licenseViewer.setBounds({viewer.left, viewer.top, viewer.width, g.licenseHeight});
    SizeConstraints limits;
    limits.minHeight = minimumFormHeightWithLicense(g);
    // Equal minimum and maximum width hold the form at 490 wide while its height stays free above
    // the minimum.
    limits.minWidth = kFormWidth;
    limits.maxWidth = kFormWidth;
    setSizeConstraints(limits);
}

void InstallerForm::makeFixedWithoutLicense() {
    setSizeable(false);
    // Defaults give 340; the same value becomes the minimum height and the client height.
    const int height = clientHeightWithoutLicense(measuredGeometry());
    SizeConstraints limits;
    limits.minHeight = height;
    setSizeConstraints(limits);
    setClientSize(clientWidth(), height);
}

void InstallerForm::setInstallButton(int width, const std::string& caption) {
    const Bounds at = installButton.boundsInParent();
    installButton.setBounds({at.left, at.top, width, at.height});
    installButton.setText(caption);
}

void InstallerForm::setCancelButtonVisible(bool visible) {
    cancelButton.setVisible(visible);
}

void InstallerForm::setButtonCaptions(const std::string& cancel, const std::string& done) {
    cancelButton.setText(cancel);
    doneButton.setText(done);
}

ResultCode InstallerForm::loadPicture(const std::string& path) {
    return previewPicture.load(path);
}

void InstallerForm::showPicture(bool shown) {
    previewPicture.setVisible(shown);
    if (shown) previewPicture.bringToFront();
}

void InstallerForm::showMoviePanel(bool shown) {
    previewMovie.setVisible(shown);
}

ResultCode InstallerForm::playMovie(const std::string& path) {
    return previewMovie.playMovie(path);
}

void InstallerForm::activateMovie() {
    previewMovie.activateMovie();
}

void InstallerForm::stopMovie() {
    previewMovie.stopMovie();
}

void InstallerForm::setProgressMaximum(int maximum) {
    progressBar.setMaximum(maximum);
}

void InstallerForm::moveTo(int left, int top) {
    setPosition(left, top);
}

void InstallerForm::centerOnScreen() {
    const RECT rect = bounds();
    // With a 1024 × 768 screen and a 490 × 465 form, the form goes to left 267, top 151.
    const ScreenPosition position =
        centredOnScreen({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                        {rect.right - rect.left, rect.bottom - rect.top});
    setPosition(position.left, position.top);
}

// ---- layout -----------------------------------------------------------------------------

FormGeometry InstallerForm::measuredGeometry() const {
    const Bounds content = contentPanel.boundsInParent();
    FormGeometry g;
    g.contentTop = content.top;
    g.contentHeight = content.height;
    g.licenseHeight = licenseViewer.boundsInParent().height;
    g.buttonPanelHeight = buttonPanel.boundsInParent().height;
    return g;
}

void InstallerForm::placeButtons() {
    const Bounds cancel = cancelButton.boundsInParent();
    const Bounds install = installButton.boundsInParent();
    // A 480-wide strip with two 80-wide buttons puts Cancel at 399 and Install at 313.
    const ButtonLefts lefts =
        buttonLefts(buttonPanel.boundsInParent().width, cancel.width, install.width);
    cancelButton.setBounds({lefts.cancel, cancel.top, cancel.width, cancel.height});
    installButton.setBounds({lefts.install, install.top, install.width, install.height});
}

void InstallerForm::layoutForm() {
    placeButtons();
    fitClientHeight();
}

void InstallerForm::fitClientHeight() {
    // Reads the flag that showLicense sets, so showLicense has to run before this for the viewer's
    // room to be kept.
    setClientSize(clientWidth(), fittedClientHeight(measuredGeometry(), licenseShown_));
}

void InstallerForm::followFormSize() {
    if (!buttonPanel.hwnd()) return;  // WM_SIZE during creation, before the controls exist
    const RECT outer = bounds();
    const int formHeight = outer.bottom - outer.top;
    // The frame is the outer height minus the client height, so the top works out to clientHeight
    // - stripHeight: a 445-high client puts the strip at 382.
    const int frame = formHeight - clientHeight();
    const int stripHeight = buttonPanel.boundsInParent().height;
    buttonPanel.setBounds({1, formHeight - (frame + stripHeight), clientWidth() - 2, stripHeight});
    placeButtons();
    // The progress bar keeps its one-pixel margins as the strip's width changes.
    const Bounds progress = progressBar.boundsInParent();
    progressBar.setBounds({progress.left, progress.top,
                           buttonPanel.boundsInParent().width - 2 * progress.left,
                           progress.height});
    const FormGeometry g = measuredGeometry();
    // The viewer spans from 275 to 4 above the strip, so with the strip at 382 it is 103 high; a
    // hidden viewer is resized too.
    licenseViewer.setBounds({0, licenseViewerTop(g), clientWidth(),
                             licenseViewerHeight(g, buttonPanel.boundsInParent().top)});
}

// ---- screen states of an install ----------------------------------------------------------

void InstallerForm::showStatus(const std::string& text) {
    statusLine.setVisible(true);
    statusLine.setText(text);
    statusLine.repaint();
}

void InstallerForm::stepProgress() {
    progressBar.stepIt();
    // The pause is also when a click on Cancel gets handled during an install.
    pauseBriefly();
}

void InstallerForm::pauseBriefly() {
    // Any button handler, Install's and Cancel's included, can run inside the loop below, since
    // their clicks arrive as messages.
    pauseTimer.setEnabled(true);
    // One message at a time, waiting for each, until the timer's first tick switches it off;
    // the form's destruction ends the timer too.
    while (pauseTimer.enabled() && !application_.terminated()) application_.handleMessage();
    application_.bringToFront();
}

void InstallerForm::setupInstallerFormForInstallation() {
    installButton.setEnabled(false);
    // Cancel is made visible so a running install can be stopped.
    cancelButton.setVisible(true);
    showStatus("Installing Screen Saver...");
}

void InstallerForm::setupFormForInstallationComplete(ResultCode code) {
    // Only success fills the bar; two pauses leave it visible for about 200 ms before it drops
    // back to 0.
    if (code == kOk) progressBar.setPosition(progressBar.maximum());
    pauseBriefly();
    pauseBriefly();
    progressBar.setPosition(0);
    switch (code) {
        case kOk:
            showStatus("Screen Saver Installation and Setup Complete.");
            doneButton.setVisible(true);
            doneButton.focus();
            installButton.setVisible(false);
            cancelButton.setVisible(false);
            repaint();
            installButton.setEnabled(false);
            break;
        case 5:
            showStatus("Installation Aborted: Insufficient user account privileges.");
            showInstallError(5, "5");
            break;
        case kErrSaverInUse:
            showStatus("Installation Aborted: Screen saver cannot be replaced.");
            showInstallError(kErrSaverInUse, "-38");
            break;
        // Any other code is shown as its number in the status line, with no message box.
        default:
            showStatus("Install failed. Error: " + std::to_string(code));
            break;
    }
}

void InstallerForm::resetFormAfterAbort() {
    progressBar.setPosition(0);
    showStatus("");
    cancelButton.setEnabled(true);
    installButton.setEnabled(true);
    repaint();
}

void InstallerForm::showCancelling() {
    // Runs from cancelClicked, which itself runs inside an install's message handling; the two
    // pauses let the emptied bar paint before the install continues to its next check.
    progressBar.setPosition(0);
    progressBar.repaint();
    pauseBriefly();
    pauseBriefly();
}

// ---- the window ---------------------------------------------------------------------------

LRESULT InstallerForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            followFormSize();
            break;
        case WM_CLOSE:
            // WM_CLOSE does not reach Form::handleMessage; the window closes only if
            // onCloseRequest closes it.
            if (onCloseRequest) onCloseRequest();
            return 0;
        case WM_DESTROY:
            // The filters live in the application, so they are removed when the window goes, and
            // the IDs are set back to 0.
            application_.removeMessageFilter(rightClickFilter_);
            application_.removeMessageFilter(movieAccelerators_);
            rightClickFilter_ = 0;
            movieAccelerators_ = 0;
            break;
    }
    return Form::handleMessage(message, wParam, lParam);
}
