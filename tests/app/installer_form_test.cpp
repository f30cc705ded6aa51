// The installer form created in-process with a fresh run, filled the way the start-up fills it,
// and driven as a user would: its layout numbers, its screen states, and the keyboard and mouse
// rules (right clicks dropped, Tab between buttons, no closing during an install, no click on a
// disabled button). Each layout is saved as a screenshot with the test output.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/form_events.h"
#include "app/installer_form.h"
#include "app/installer_run.h"
#include "sys/message_catalogue.h"
#include "tests/fixtures/ui_robot.h"

namespace {

std::vector<std::string> shownBoxes;

int recordBox(const MessageRequest& request) {
    shownBoxes.push_back(request.text);
    return kIdAbort;
}

std::string tempFile(const std::string& name, const std::string& content) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void saveShot(HWND window, const std::string& name) {
    const std::string folder = robot::windowsPathOf(NRV_SCREENSHOT_DIR);
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_TRUE(robot::saveScreenshot(window, folder + "\\" + name));
}

Bounds boundsOf(const Window& window) {
    return window.boundsInParent();
}

class InstallerFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shownBoxes.clear();
        run_ = std::make_unique<InstallerRun>(recordBox);
        ASSERT_TRUE(run_->application.initialize(GetModuleHandleA(nullptr)));
        ASSERT_TRUE(createInstallerForm(*run_));
        run_->runStartup(nullptr);
        form_ = run_->form.get();
        // As the start-up of a run that shows the form makes it.
        ASSERT_TRUE(form_->createLicenseViewer());
    }
    void TearDown() override { run_.reset(); }

    // What the start-up does to a form with or without a licence, then shows it.
    void fill(bool withLicense) {
        InstallerForm& form = *form_;
        form.setInstallerTitle("Install Screen Saver: Sea");
        form.setContentPanelSize(482, 272);
        if (withLicense) {
            ASSERT_EQ(form.loadLicenseFile(tempFile(
                          "form licence.rtf", "{\\rtf1\\ansi {\\b Licence}\\par Read me.\\par}")),
                      kOk);
            form.showLicense(true);
            form.makeSizeableForLicense();
            form.setInstallButton(115, "Accept and Install");
            form.setCancelButtonVisible(true);
        } else {
            form.setInstallButton(80, "Install");
            form.showLicense(false);
            form.makeFixedWithoutLicense();
            // Preview, the two 2-pixel gaps and the strip, until the final layout.
            EXPECT_EQ(form.clientHeight(), 1 + 272 + 2 + 2 + 63);
        }
        form.placeButtons();
        form.setButtonCaptions("Cancel", "Close");
        // A 2x2, 24-bit bitmap in four colours.
        const unsigned char bmp[] = {'B', 'M', 70, 0, 0,  0, 0,   0, 0,   0, 54, 0,   0,   0,   40,
                                     0,   0,   0,  2, 0,  0, 0,   2, 0,   0, 0,  1,   0,   24,  0,
                                     0,   0,   0,  0, 16, 0, 0,   0, 0,   0, 0,  0,   0,   0,   0,
                                     0,   0,   0,  0, 0,  0, 0,   0, 0,   0, 0,  255, 255, 255, 255,
                                     0,   0,   0,  0, 0,  0, 255, 0, 255, 0, 0,  0};
        ASSERT_EQ(
            form.loadPicture(tempFile("form preview.bmp",
                                      std::string(reinterpret_cast<const char*>(bmp), sizeof bmp))),
            kOk);
        form.showMoviePanel(false);
        form.showPicture(true);
        form.setProgressMaximum(10);
        form.layoutForm();
        form.centerOnScreen();
        form.showForm();
        run_->application.processMessages();
    }

    int outerWidth() const {
        const RECT r = form_->bounds();
        return r.right - r.left;
    }
    int outerHeight() const {
        const RECT r = form_->bounds();
        return r.bottom - r.top;
    }
    void expectButtonsWhereTheLayoutPutsThem(int installWidth) {
        const int panelWidth = form_->clientWidth() - 2;
        EXPECT_EQ(boundsOf(form_->buttonPanel).width, panelWidth);
        const Bounds cancel = boundsOf(form_->cancelButton);
        const Bounds install = boundsOf(form_->installButton);
        EXPECT_EQ(cancel.left, panelWidth - 1 - 80);
        EXPECT_EQ(cancel.top, 36);
        EXPECT_EQ(install.width, installWidth);
        EXPECT_EQ(install.left, cancel.left - 6 - installWidth);
        EXPECT_EQ(install.top, 36);
        EXPECT_EQ(install.height, 25);
    }

    std::unique_ptr<InstallerRun> run_;
    InstallerForm* form_ = nullptr;
};

TEST_F(InstallerFormTest, WithALicenceOnlyTheViewerFollowsTheHeight) {
    fill(true);
    EXPECT_EQ(outerWidth(), 490);
    EXPECT_EQ(form_->clientHeight(), 1 + 272 + 2 + 103 + 4 + 63);
    EXPECT_TRUE(GetWindowLongA(form_->hwnd(), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLongA(form_->hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    const Bounds viewer = boundsOf(form_->licenseViewer);
    EXPECT_TRUE(form_->licenseViewer.visible());
    EXPECT_EQ(viewer.top, 1 + 272 + 2);
    EXPECT_EQ(viewer.height, 103);
    EXPECT_EQ(boundsOf(form_->buttonPanel).top, form_->clientHeight() - 63);
    expectButtonsWhereTheLayoutPutsThem(115);
    EXPECT_EQ(form_->installButton.text(), "Accept and Install");
    // The picture fills the content panel inside its one-pixel bevel.
    const Bounds picture = boundsOf(form_->previewPicture);
    EXPECT_EQ(picture.left, 1);
    EXPECT_EQ(picture.width, 480);
    EXPECT_EQ(picture.height, 270);
    saveShot(form_->hwnd(), "installer_form_licence.png");

    const Bounds panelBefore = boundsOf(form_->buttonPanel);
    const Bounds installBefore = boundsOf(form_->installButton);
    SetWindowPos(form_->hwnd(), nullptr, 0, 0, 600, outerHeight() + 40, SWP_NOMOVE | SWP_NOZORDER);
    run_->application.processMessages();
    EXPECT_EQ(outerWidth(), 490);  // held by the size limits
    EXPECT_EQ(boundsOf(form_->licenseViewer).height, 103 + 40);
    EXPECT_EQ(boundsOf(form_->buttonPanel).top, panelBefore.top + 40);
    EXPECT_EQ(boundsOf(form_->installButton).left, installBefore.left);
    EXPECT_EQ(boundsOf(form_->contentPanel).height, 272);

    // Not below the height that shows the viewer whole.
    SetWindowPos(form_->hwnd(), nullptr, 0, 0, 490, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(outerHeight(), 1 + 272 + 2 + 103 + 4 + 63 + 20);
}

TEST_F(InstallerFormTest, WithoutALicenceTheFormFitsPreviewAndButtonsAndIsNotSizeable) {
    fill(false);
    EXPECT_EQ(outerWidth(), 490);
    // fitClientHeight, the last word: preview, one 2-pixel gap and the strip.
    EXPECT_EQ(form_->clientHeight(), 1 + 272 + 2 + 63);
    EXPECT_FALSE(GetWindowLongA(form_->hwnd(), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_FALSE(GetWindowLongA(form_->hwnd(), GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(form_->licenseViewer.visible());
    expectButtonsWhereTheLayoutPutsThem(80);
    EXPECT_FALSE(form_->statusLine.visible());
    EXPECT_FALSE(form_->doneButton.visible());
    saveShot(form_->hwnd(), "installer_form_no_licence.png");
}

TEST(InstallerFormCompletion, ShowsTheOutcomeOfEachCode) {
    struct Case {
        ResultCode code;
        const char* status;
        bool errorBox;
    };
    const Case cases[] = {
        {0, "Screen Saver Installation and Setup Complete.", false},
        {5, "Installation Aborted: Insufficient user account privileges.", true},
        {-38, "Installation Aborted: Screen saver cannot be replaced.", true},
        {-454, "Install failed. Error: -454", false},
        {100, "Install failed. Error: 100", false},
        {6, "Install failed. Error: 6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        shownBoxes.clear();
        InstallerRun run(recordBox);
        ASSERT_TRUE(run.application.initialize(GetModuleHandleA(nullptr)));
        ASSERT_TRUE(createInstallerForm(run));
        InstallerForm& form = *run.form;
        form.showForm();
        form.setProgressMaximum(10);
        form.setupInstallerFormForInstallation();
        EXPECT_FALSE(form.installButton.enabled());
        form.stepProgress();
        EXPECT_EQ(form.progressBar.position(), 1);
        form.setupFormForInstallationComplete(c.code);
        EXPECT_TRUE(form.statusLine.visible());
        EXPECT_EQ(form.statusLine.text(), c.status);
        EXPECT_EQ(form.progressBar.position(), 0);
        const std::string code = std::to_string(c.code);
        EXPECT_EQ(shownBoxes, c.errorBox ? std::vector<std::string>{installErrorText(c.code, code)}
                                         : std::vector<std::string>{});
        const bool complete = c.code == 0;
        EXPECT_EQ(form.doneButton.visible(), complete);
        EXPECT_EQ(form.installButton.visible(), !complete);
        EXPECT_EQ(form.cancelButton.visible(), !complete);
        EXPECT_FALSE(form.installButton.enabled());  // stays disabled after a failure too
        if (complete) EXPECT_EQ(GetFocus(), form.doneButton.hwnd());
    }
}

TEST_F(InstallerFormTest, ResetAfterAbortLeavesAnEmptyVisibleStatusAndReadyButtons) {
    fill(false);
    form_->setupInstallerFormForInstallation();
    form_->progressBar.setPosition(4);
    form_->resetFormAfterAbort();
    EXPECT_TRUE(form_->statusLine.visible());
    EXPECT_EQ(form_->statusLine.text(), "");
    EXPECT_EQ(form_->progressBar.position(), 0);
    EXPECT_TRUE(form_->installButton.enabled());
    EXPECT_TRUE(form_->cancelButton.enabled());
}

TEST_F(InstallerFormTest, QuietModeChangesNothingAndMakesNoPause) {
    fill(false);
    run_->choices.displayMode = kDisplayQuiet;
    const DWORD start = GetTickCount();
    run_->setupInstallerFormForInstallation();
    run_->showStatus("Writing screen saver files...");
    run_->stepProgress();
    run_->setupFormForInstallationComplete(kErrSaverInUse);
    run_->resetFormAfterAbort();
    run_->setupFormForInstallationComplete(kOk);
    EXPECT_LT(GetTickCount() - start, 100u);  // one pause alone takes 100 ms
    EXPECT_FALSE(form_->statusLine.visible());
    EXPECT_EQ(form_->progressBar.position(), 0);
    EXPECT_TRUE(form_->installButton.enabled());
    EXPECT_TRUE(form_->installButton.visible());
    EXPECT_TRUE(form_->cancelButton.visible());
    EXPECT_FALSE(form_->doneButton.visible());
    EXPECT_TRUE(shownBoxes.empty());
}

// The viewer is made after the other controls (a quiet run never makes it), yet it lies where
// it would had it been made with them: between the preview and the strip in the z-order, which
// the dialog keys follow, and filling the room between them as the form grows.
TEST(InstallerFormViewer, MadeLateItSitsBetweenThePreviewAndTheStrip) {
    auto run = std::make_unique<InstallerRun>(recordBox);
    ASSERT_TRUE(run->application.initialize(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(createInstallerForm(*run));
    InstallerForm& form = *run->form;
    EXPECT_EQ(form.licenseViewer.hwnd(), nullptr);
    form.setClientSize(form.clientWidth(), 1 + 272 + 2 + 50 + 4 + 63);

    ASSERT_TRUE(form.createLicenseViewer());
    const HWND viewer = form.licenseViewer.hwnd();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(GetWindow(form.hwnd(), GW_CHILD), form.contentPanel.hwnd());
    EXPECT_EQ(GetWindow(form.contentPanel.hwnd(), GW_HWNDNEXT), viewer);
    EXPECT_EQ(GetWindow(viewer, GW_HWNDNEXT), form.buttonPanel.hwnd());
    EXPECT_EQ(boundsOf(form.licenseViewer).left, 0);
    EXPECT_EQ(boundsOf(form.licenseViewer).top, 1 + 272 + 2);
    EXPECT_EQ(boundsOf(form.licenseViewer).width, form.clientWidth());
    EXPECT_EQ(boundsOf(form.licenseViewer).height, 50);
    EXPECT_FALSE(form.licenseViewer.visible());
    // Asked again, it keeps the one it has.
    ASSERT_TRUE(form.createLicenseViewer());
    EXPECT_EQ(form.licenseViewer.hwnd(), viewer);
}

// Counts the right-button messages that reach a window.
int rightDowns = 0;
int rightUps = 0;
WNDPROC countedProc = nullptr;
LRESULT CALLBACK countingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN) ++rightDowns;
    if (message == WM_RBUTTONUP) ++rightUps;
    return CallWindowProcA(countedProc, hwnd, message, wParam, lParam);
}

TEST_F(InstallerFormTest, ARightClickNeverReachesAControl) {
    fill(true);
    for (HWND target :
         {form_->installButton.hwnd(), form_->licenseViewer.hwnd(), form_->previewPicture.hwnd()}) {
        rightDowns = rightUps = 0;
        countedProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc)));
        robot::rightClick(target, 5, 5);
        run_->application.processMessages();
        SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countedProc));
        EXPECT_EQ(rightDowns, 0);
        EXPECT_EQ(rightUps, 1);  // other messages pass
    }
}

TEST_F(InstallerFormTest, TabMovesTheFocusBetweenTheButtons) {
    fill(false);
    form_->installButton.focus();
    ASSERT_EQ(GetFocus(), form_->installButton.hwnd());
    robot::pressTab(form_->hwnd());
    run_->application.processMessages();
    EXPECT_EQ(GetFocus(), form_->cancelButton.hwnd());
    robot::pressTab(form_->hwnd());
    run_->application.processMessages();
    EXPECT_EQ(GetFocus(), form_->installButton.hwnd());  // the hidden Close button is skipped
}

// Where a close request comes from. Every window of the run routes it to the run, which closes
// the form, removes WorkDir and tells the launcher.
enum class CloseTarget { TaskbarWindow, PreparationWindow, Form };

HWND windowOf(InstallerRun& run, CloseTarget target) {
    switch (target) {
        case CloseTarget::TaskbarWindow:
            return run.application.handle();
        case CloseTarget::PreparationWindow:
            return run.preparationWindow.hwnd();
        case CloseTarget::Form:
            break;
    }
    return run.form->hwnd();
}

// A work folder with a file in it, as the start-up makes one; ends with "\".
std::string makeWorkDir() {
    static int counter = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "form_close_" +
                               std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(++counter) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::ofstream(folder + "temp.dat", std::ios::binary) << "working copy";
    return folder;
}

bool folderThere(const std::string& folder) {
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A run as the process entry makes it: the taskbar window, the preparation window, the form,
// then startup.
std::unique_ptr<InstallerRun> startRun(InstallerRun::Startup startup) {
    auto run = std::make_unique<InstallerRun>(recordBox);
    EXPECT_TRUE(run->application.initialize(GetModuleHandleA(nullptr)));
    EXPECT_TRUE(run->preparationWindow.create());
    run->application.setMainWindow(run->preparationWindow.hwnd());
    EXPECT_TRUE(createInstallerForm(*run));
    run->runStartup(startup);
    return run;
}

const CloseTarget kCloseTargets[] = {CloseTarget::TaskbarWindow, CloseTarget::PreparationWindow,
                                     CloseTarget::Form};

// The close box of the form, the preparation window's and the taskbar button's Close: each
// closes the form with its clean-up, except during an install, when the request is refused
// (dropped, not kept for later).
TEST(InstallerFormClose, EveryWindowsCloseRunsTheFormsCloseUnlessInstalling) {
    for (const CloseTarget target : kCloseTargets) {
        for (const bool installing : {false, true}) {
            SCOPED_TRACE(static_cast<int>(target));
            SCOPED_TRACE(installing ? "installing" : "ready");
            std::unique_ptr<InstallerRun> run = startRun(nullptr);
            InstallerForm& form = *run->form;
            form.showForm();
            const std::string workDir = makeWorkDir();
            run->state.folders.workDir = workDir;
            HWND formWindow = form.hwnd();

            run->flags.installing = installing;
            SendMessageA(windowOf(*run, target), WM_CLOSE, 0, 0);
            run->application.processMessages();
            EXPECT_EQ(form.closed(), !installing);
            EXPECT_EQ(IsWindow(formWindow) != FALSE, installing);
            EXPECT_EQ(run->application.terminated(), !installing);
            EXPECT_EQ(folderThere(workDir), installing);
            if (!installing) continue;

            // Once the install is over nothing happens by itself; a new request closes.
            run->flags.installing = false;
            run->application.processMessages();
            EXPECT_FALSE(form.closed());
            SendMessageA(windowOf(*run, target), WM_CLOSE, 0, 0);
            EXPECT_TRUE(form.closed());
            EXPECT_FALSE(IsWindow(formWindow));
            EXPECT_TRUE(run->application.terminated());
            EXPECT_FALSE(folderThere(workDir));
        }
    }
}

// What the start-up stand-in saw of a close request it sent to closeTarget.
CloseTarget closeTarget = CloseTarget::Form;
std::string startupWorkDir;
bool closedDuringStartup = false;
bool terminatedDuringStartup = false;
bool keptDuringStartup = false;

void closeDuringStartup(InstallerRun& run) {
    run.state.folders.workDir = startupWorkDir;
    SendMessageA(windowOf(run, closeTarget), WM_CLOSE, 0, 0);
    closedDuringStartup = run.form->closed();
    terminatedDuringStartup = run.application.terminated();
    keptDuringStartup = run.closeRequested();
}

// During the start-up a close request waits: the start-up keeps its form and WorkDir; once it
// has ended the form closes with its clean-up.
TEST(InstallerFormClose, ACloseDuringTheStartupWaitsForItsEnd) {
    for (const CloseTarget target : kCloseTargets) {
        SCOPED_TRACE(static_cast<int>(target));
        closeTarget = target;
        startupWorkDir = makeWorkDir();
        std::unique_ptr<InstallerRun> run = startRun(closeDuringStartup);
        EXPECT_FALSE(closedDuringStartup);
        EXPECT_FALSE(terminatedDuringStartup);
        EXPECT_TRUE(keptDuringStartup);
        EXPECT_TRUE(run->form->closed());
        EXPECT_FALSE(IsWindow(run->form->hwnd()));
        EXPECT_TRUE(run->application.terminated());
        EXPECT_FALSE(folderThere(startupWorkDir));
    }
}

// Before the form exists there is nothing to clean up: the request ends the run at once.
TEST(InstallerFormClose, ACloseBeforeTheFormExistsTerminates) {
    for (const CloseTarget target : {CloseTarget::TaskbarWindow, CloseTarget::PreparationWindow}) {
        SCOPED_TRACE(static_cast<int>(target));
        InstallerRun run(recordBox);
        ASSERT_TRUE(run.application.initialize(GetModuleHandleA(nullptr)));
        ASSERT_TRUE(run.preparationWindow.create());
        SendMessageA(windowOf(run, target), WM_CLOSE, 0, 0);
        EXPECT_TRUE(run.application.terminated());
    }
}

TEST_F(InstallerFormTest, ADisabledButtonIgnoresAClick) {
    fill(false);
    HWND install = robot::findChild(form_->hwnd(), "Button", "Install");
    ASSERT_EQ(install, form_->installButton.hwnd());
    form_->installButton.setEnabled(false);
    EXPECT_FALSE(robot::isEnabled(install));
    robot::clickButton(install);
    run_->application.processMessages();
    EXPECT_FALSE(form_->closed());
    // Enabled, the click runs the install (its first step shows the status line, hidden until
    // then). This run has no package, so the form stays.
    EXPECT_FALSE(IsWindowVisible(form_->statusLine.hwnd()));
    form_->installButton.setEnabled(true);
    robot::clickButton(install);
    run_->application.processMessages();
    EXPECT_TRUE(IsWindowVisible(form_->statusLine.hwnd()));
    EXPECT_FALSE(form_->closed());
    EXPECT_FALSE(run_->flags.installing);
}

TEST_F(InstallerFormTest, APictureThatCannotBeDecodedIsReportedAndShowsNothing) {
    const std::string jpegNamedBmp =
        tempFile("form preview bad.bmp", "\xFF\xD8\xFF\xE0 not a bitmap");
    EXPECT_EQ(form_->loadPicture(jpegNamedBmp), kErrPictureNotDecoded);
    EXPECT_EQ(form_->loadPicture(tempFile("form preview empty.jpg", "")), kErrPictureNotDecoded);
    EXPECT_EQ(form_->loadPicture(tempFile("form preview.gif", "GIF89a")), kErrPictureNotDecoded);
    EXPECT_FALSE(form_->previewPicture.hasPicture());
    EXPECT_NE(form_->loadPicture("C:\\no such folder\\preview.bmp"), kOk);
}

TEST_F(InstallerFormTest, PlainTextLicenceIsShownAsText) {
    ASSERT_EQ(form_->loadLicenseFile(tempFile("form licence.txt", "Plain {\\b words}")), kOk);
    EXPECT_EQ(form_->licenseViewer.text(), "Plain {\\b words}");
}

}  // namespace
