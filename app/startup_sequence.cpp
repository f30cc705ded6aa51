#include "app/startup_sequence.h"

#include <windows.h>

#include "app/command_line.h"
#include "app/display_control_panel.h"
#include "app/form_layout.h"
#include "app/install_sequence.h"
#include "app/installer_run.h"
#include "app/preparation_window.h"
#include "app/startup_rules.h"
#include "flash/flash_update.h"
#include "package/entry_extraction.h"
#include "package/slot_extraction.h"
#include "package/startup_shortcut.h"
#include "package/working_copy.h"
#include "sys/folders.h"
#include "sys/message_catalogue.h"
#include "sys/os_identification.h"
#include "sys/saver_naming.h"
#include "ui/application.h"

namespace {

constexpr int kInstallButtonWidthWithLicense = 115;
constexpr int kInstallButtonWidth = 80;
constexpr int kProgressMaximum = 10;
constexpr int kOutOfSight = -3000;
// The exit code of a run whose form cannot be made (program_entry.cpp ends with it too).
constexpr ResultCode kFormNotCreated = 1;

// One run of the start-up: the steps in their order, the result they share and the flags that
// decide how the run ends. Every step runs only while the result is still 0, unless it says
// otherwise.
class StartupSequence {
  public:
    explicit StartupSequence(InstallerRun& run)
        : run_(run), form_(*run.form), state_(run.state), choices_(run.choices) {}

    void run() {
        {
            HourglassCursor hourglass;  // restored before the dispatch, whatever happened
            prepareForm();
            resolveFolders();
            noteInstallerPaths();
            copyInstaller();
            readHeader();
            readCommandLine();
            createLicenseViewer();
            deriveSaverPaths();
            extractPostInstallFile();
            checkFlashPlayer();
            setCaption();
            loadLicenseAndButtons();
            extractPreview();
            showPreview();
            layOutForm();
            installQuietly();
        }
        dispatch();
    }

  private:
    bool clear() const { return result_ == kOk; }
    // A window was closed meanwhile: nothing is started any more (no Flash Player installer, no
    // install), and the form closes once the start-up has ended.
    bool closing() const { return run_.closeRequested(); }
    bool quiet() const { return choices_.quiet(); }
    std::string workFile(int slot) const {
        return state_.folders.workDir + state_.header.entries[slot].name;
    }

    // The form at its first size, and nothing left of an earlier run.
    void prepareForm() {
        form_.setContentPanelSize(kContentWidth, FormGeometry{}.contentHeight);
        run_.flags = {};
        run_.launcher.reset();
        choices_ = {};
        // A failed WOW64 test leaves no trustworthy OS code: it ends the start-up like any
        // other failure instead of letting later steps guess the system.
        result_ = GetOperatingSystem(state_.osCode);
    }

    // Whatever the folders gave, a leftover shortcut would start the installer again.
    void resolveFolders() {
        if (clear()) result_ = resolveInstallerFolders(win32FolderPlatform(), state_.folders);
        removeStartupShortcut();
    }

    void noteInstallerPaths() {
        if (clear()) setInstallerPaths(state_);
    }

    void copyInstaller() {
        if (clear()) result_ = makeWorkingCopy(state_);
    }

    void readHeader() {
        if (clear()) result_ = readInstallerHeader(state_);
    }

    // From here on the preparation window covers the start-up work, unless quiet.
    void readCommandLine() {
        if (!clear()) return;
        run_.launcher.notifyLauncher("read installer heard file");
        const CommandLineMode mode = readDisplayMode(state_.header.installMode, parameters());
        choices_.displayMode = mode.displayMode;
        for (int i = 0; i < mode.quietSwitches; ++i)
            run_.launcher.notifyLauncher("quiet installer");
        quietFromCommandLine_ = mode.quietFromCommandLine();
        commandLineRead_ = true;
        if (PreparationWindow* preparing = run_.preparing()) {
            if (quiet()) {
                preparing->moveOffScreen();
            } else {
                preparing->centerOnScreen();
            }
        }
    }

    // Only a run that shows the form makes the licence viewer, so a quiet run never loads
    // RichEdit. A viewer that cannot be made is a form that cannot be made: the run ends as
    // the process entry ends it then, with exit code 1 and no box.
    void createLicenseViewer() {
        if (!clear() || quiet()) return;
        if (!form_.createLicenseViewer()) {
            formNotCreated_ = true;
            result_ = kFormNotCreated;
        }
    }

    // The saver name becomes a folder of its own, and slot 8's name a file that every install
    // attempt deletes, so a name that would reach outside its folder is refused here.
    void deriveSaverPaths() {
        if (!clear()) return;
        setSaverPaths(state_);
        result_ = checkSaverName(state_);
        if (clear()) result_ = checkSaverDataFileName(state_);
    }

    void extractPostInstallFile() {
        if (!clear()) return;
        choices_.postInstallFile = state_.header.hasPostInstallFile != 0;
        if (extractedAtStartUp(state_.header, kSlotPostInstall, quiet())) {
            result_ = extractPostInstallEntry(state_);
        }
    }

    // The probe, the required version and, when needed, the player update.
    void checkFlashPlayer() {
        if (!clear() || closing()) return;
        FlashStartupHooks hooks;
        hooks.moveFormOutOfSight = [this] { form_.moveTo(kOutOfSight, kOutOfSight); };
        result_ = runFlashStartupSteps(state_, flash_, hooks);
    }

    void setCaption() {
        if (!clear() || quiet()) return;
        form_.setInstallerTitle(makeInstallerTitle(state_.saverName));
    }

    // The buttons are placed and captioned even when the licence could not be read.
    void loadLicenseAndButtons() {
        if (!clear() || quiet()) return;
        choices_.licenseShown = extractedAtStartUp(state_.header, kSlotLicense, quiet());
        if (choices_.licenseShown) {
            result_ = extractLicenseEntry(state_);
            // A licence that cannot be shown for acceptance ends the run like any failure.
            if (clear()) result_ = form_.loadLicenseFile(workFile(kSlotLicense));
            if (clear()) {
                form_.showLicense(true);
                form_.makeSizeableForLicense();
                form_.setInstallButton(kInstallButtonWidthWithLicense, "Accept and Install");
                form_.setCancelButtonVisible(true);
            }
        } else {
            form_.setInstallButton(kInstallButtonWidth, "Install");
            form_.showLicense(false);
            form_.makeFixedWithoutLicense();
        }
        form_.placeButtons();
        form_.setButtonCaptions("Cancel", "Close");
    }

    void extractPreview() {
        if (clear() && extractedAtStartUp(state_.header, kSlotPreview, quiet())) {
            result_ = extractPreviewEntry(state_);
        }
    }

    // The picture, or the movie; a movie that cannot play installs without the form.
    void showPreview() {
        if (!clear() || quiet()) return;
        switch (previewKindOf(choices_.displayMode)) {
            case PreviewKind::Picture:
                form_.showMoviePanel(false);
                // A picture that cannot be decoded is not an error: the form goes on without.
                if (form_.loadPicture(workFile(kSlotPreview)) != kOk) {
                    showMessage(corruptFileMessage());
                }
                form_.showPicture(true);
                break;
            case PreviewKind::Movie:
                if (form_.playMovie(workFile(kSlotPreview)) == kOk) {
                    run_.application.bringToFront();
                    if (applicationIsActive()) form_.activateMovie();
                } else if (!closing()) {
                    result_ = installWithoutForm();
                    installedWithoutForm_ = true;
                }
                break;
            case PreviewKind::None:
                break;
        }
    }

    // A Flash preview that cannot be played: the install runs at once, its progress shown in
    // the preparation window only; the install sequence sees quiet mode and asks nothing.
    ResultCode installWithoutForm() {
        const std::uint8_t displayMode = choices_.displayMode;
        choices_.displayMode = kDisplayQuiet;
        PreparationWindow* preparing = run_.preparing();
        if (preparing) {
            preparing->setCaption(form_.text());
            preparing->setStatusText("Installing Screen Saver...");
        }
        const ResultCode result = installSaver(state_, choices_, run_);
        if (preparing) {
            preparing->setStatusText(result == kOk
                                         ? "Installation Successful."
                                         : "Install failed. Error: " + std::to_string(result));
        }
        choices_.displayMode = displayMode;
        return result;
    }

    void layOutForm() {
        if (!clear() || quiet() || installedWithoutForm_) return;
        if (PreparationWindow* preparing = run_.preparing()) preparing->moveOffScreen();
        form_.setProgressMaximum(kProgressMaximum);
        form_.layoutForm();
        form_.centerOnScreen();
    }

    void installQuietly() {
        if (clear() && quiet() && !closing()) {
            quietInstallResult_ = installSaver(state_, choices_, run_);
        }
    }

    // One of the four ends: an error box, the control-panel offer of an install without the
    // form, the launcher's notice after a quiet install, or the form shown.
    void dispatch() {
        if (formNotCreated_) {
            run_.exitCode = kFormNotCreated;
            run_.closeForm();
            run_.application.terminate();
            return;
        }
        // Before the command line was read a "/q" parameter counts: a quiet run reports its
        // failure through the exit code too.
        const bool quietRun = commandLineRead_ ? quiet() : hasQuietSwitch();
        run_.exitCode = startupExitCode(quietRun, result_, quietInstallResult_);
        // The user asked for the end: no box and no notice; runStartup closes the form.
        if (closing()) return;
        switch (startupOutcome(result_, quiet(), installedWithoutForm_)) {
            case StartupOutcome::Error:
                showMessage(startupErrorMessage(result_));
                break;
            case StartupOutcome::InstallWithoutForm:
                openScreenSaverControlPanel(state_, run_);
                break;
            case StartupOutcome::QuietInstall:
                if (quietRunOpensControlPanel(state_.header, quietFromCommandLine_)) {
                    run_.launcher.notifyLauncher("openScreenSaverControlPanel");
                }
                break;
            case StartupOutcome::FormShown:
                return;  // the form becomes visible and waits for the user
        }
        run_.closeForm();
        run_.application.terminate();
    }

    // The foreground window belongs to this program: the user is not working elsewhere.
    static bool applicationIsActive() {
        DWORD process = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &process);
        return process == GetCurrentProcessId();
    }

    static std::vector<std::string> parameters() {
        return commandLineParameters(GetCommandLineA());
    }
    static bool hasQuietSwitch() { return readDisplayMode(0, parameters()).quietFromCommandLine(); }

    InstallerRun& run_;
    InstallerForm& form_;
    RunState& state_;
    RunChoices& choices_;
    ResultCode result_ = kOk;
    ResultCode quietInstallResult_ = kOk;
    FlashStartupValues flash_;
    bool commandLineRead_ = false;
    bool quietFromCommandLine_ = false;
    bool installedWithoutForm_ = false;
    bool formNotCreated_ = false;
};

}  // namespace

void runStartupSequence(InstallerRun& run) {
    StartupSequence(run).run();
}
