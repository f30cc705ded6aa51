// The real stub under Wine, started by the launcher fixture and driven by the UI robot: the
// form with each kind of preview and licence, quiet installs and their failures, the start-ups
// that fail before the preparation window comes on screen, and every notice a launcher gets.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/installed_saver.h"
#include "tests/e2e/installer_session.h"
#include "tests/e2e/launcher_record.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/scoped_environment.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"

namespace {

using e2e::InstalledSaver;
using e2e::InstallerRecipe;
using e2e::InstallerSession;
using e2e::kCloseLine;
using e2e::noticeLine;

std::string headerNotice() {
    return noticeLine(e2e::kReadHeader);
}

std::string activationNotice(const std::string& engine) {
    return noticeLine(e2e::makeActiveNotice(engine));
}

// The colours a window shows on the screen, at most `limit` counted. (A window of another
// process draws nothing into a DC of this one, so the screen is read.)
std::set<COLORREF> coloursOf(HWND window, std::size_t limit = 64) {
    std::set<COLORREF> colours;
    const RECT rect = robot::windowRect(window);
    HDC dc = GetDC(nullptr);
    for (int y = rect.top + 2; y < rect.bottom - 2 && colours.size() < limit; y += 3) {
        for (int x = rect.left + 2; x < rect.right - 2 && colours.size() < limit; x += 3) {
            colours.insert(GetPixel(dc, x, y));
        }
    }
    ReleaseDC(nullptr, dc);
    return colours;
}

struct FormView {
    std::string caption;
    std::string installButton;
    bool cancelVisible = false;
    bool licenceVisible = false;
    std::string licenceText;
    bool pictureVisible = false;
    std::size_t pictureColours = 0;
    bool movieVisible = false;
};

HWND childOf(HWND form, const char* className) {
    return robot::findChild(form, className);
}

FormView viewOf(HWND form) {
    FormView view;
    view.caption = robot::windowText(form);
    if (HWND install = robot::findChild(form, "Button", "Accept and Install")) {
        view.installButton = robot::isVisible(install) ? "Accept and Install" : "";
    } else if (HWND plain = robot::findChild(form, "Button", "Install")) {
        view.installButton = robot::isVisible(plain) ? "Install" : "";
    }
    if (HWND cancel = robot::findChild(form, "Button", "Cancel"))
        view.cancelVisible = robot::isVisible(cancel);
    HWND licence = childOf(form, "RichEdit20A");
    if (!licence) licence = childOf(form, "RICHEDIT");
    if (licence) {
        view.licenceVisible = robot::isVisible(licence);
        view.licenceText = robot::windowText(licence);
    }
    if (HWND picture = childOf(form, "NrvPicture")) {
        view.pictureVisible = robot::isVisible(picture);
        if (view.pictureVisible) view.pictureColours = coloursOf(picture).size();
    }
    return view;
}

// Cancel on the form ends the run without installing.
void cancelForm(HWND form) {
    HWND cancel = robot::findChild(form, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    robot::clickButton(cancel, true);
}

TEST(StartupOutcomes, TheFormShowsEachPreviewAndLicence) {
    struct Case {
        const char* what;
        std::string saverName;
        std::uint8_t installMode;
        e2e::PreviewFile preview;
        e2e::LicenseFile license;
        std::string caption;
        std::string installButton;
        bool corruptFileBox;
        bool pictureShown;  // a picture with its colours on the form
    };
    const Case cases[] = {
        {"bitmap preview, RTF licence", "Coral Reef", kInstallModeBitmap, e2e::PreviewFile::Bitmap,
         e2e::LicenseFile::Rtf, "Install Screen Saver: Coral Reef", "Accept and Install", false,
         true},
        {"JPEG preview, plain-text licence", "Coral Reef Saver", kInstallModeJpeg,
         e2e::PreviewFile::Jpeg, e2e::LicenseFile::PlainText, "Install: Coral Reef Saver",
         "Accept and Install", false, true},
        {"an empty picture file, no licence", "Coral Reef", kInstallModeBitmap,
         e2e::PreviewFile::Empty, e2e::LicenseFile::None, "Install Screen Saver: Coral Reef",
         "Install", true, false},
        {"installMode 5: nothing shown", "Coral Reef", 5, e2e::PreviewFile::Bitmap,
         e2e::LicenseFile::Rtf, "Install Screen Saver: Coral Reef", "Accept and Install", false,
         false},
    };
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe recipe;
        recipe.saverName = c.saverName;
        recipe.installMode = c.installMode;
        recipe.preview = c.preview;
        recipe.license = c.license;
        InstalledSaver saver(recipe.saverName);
        const std::string installer = e2e::writeInstaller(recipe, "form setup.exe");
        const std::set<std::string> foldersBefore = e2e::workFolderNames();

        InstallerSession session;
        ASSERT_TRUE(session.start(installer));
        HWND form = session.waitForForm();
        ASSERT_NE(form, nullptr);
        if (c.corruptFileBox) {
            ASSERT_EQ(session.boxes().size(), 1u);
            EXPECT_EQ(session.boxes()[0].caption, "Error");
            EXPECT_EQ(session.boxes()[0].text, "CorruptFile: ");
            EXPECT_EQ(session.boxes()[0].buttons, std::vector<std::string>{"&Abort"});
        } else {
            EXPECT_TRUE(session.boxes().empty());
        }
        const FormView view = viewOf(form);
        EXPECT_EQ(view.caption, c.caption);
        EXPECT_EQ(view.installButton, c.installButton);
        EXPECT_TRUE(view.cancelVisible);
        EXPECT_EQ(view.licenceVisible, c.license != e2e::LicenseFile::None);
        if (c.license != e2e::LicenseFile::None) {
            EXPECT_NE(view.licenceText.find("Coral Reef licence"), std::string::npos)
                << view.licenceText;
            EXPECT_NE(view.licenceText.find("You may use this screen saver at home."),
                      std::string::npos);
            EXPECT_EQ(view.licenceText.find("\\rtf"), std::string::npos) << "RTF shown as text";
        }
        if (c.pictureShown) {
            EXPECT_TRUE(view.pictureVisible);
            EXPECT_GT(view.pictureColours, 4u) << "no picture drawn";
        } else if (view.pictureVisible) {
            EXPECT_EQ(view.pictureColours, 1u) << "an empty picture shows one colour";
        }
        cancelForm(form);
        EXPECT_EQ(session.finish(), 0u);
        EXPECT_EQ(session.record(),
                  (std::vector<std::string>{headerNotice(), kCloseLine, "exit 0"}));
        EXPECT_FALSE(e2e::pathExists(saver.engine())) << "Cancel installs nothing";
        EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
        DeleteFileA(installer.c_str());
    }
}

TEST(StartupOutcomes, AFlashPreviewPlaysOnTheForm) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    const std::string log = e2e::tempFolder() + "outcomes control log.txt";
    DeleteFileA(log.c_str());
    e2e::ScopedEnvironment logEnv("NRV_FAKE_FLASH_LOG", log);
    InstallerRecipe recipe;
    recipe.installMode = kInstallModeFlash;
    recipe.preview = e2e::PreviewFile::Movie;
    recipe.movie = e2e::smallMovie(10);
    InstalledSaver saver(recipe.saverName);
    const std::string installer = e2e::writeInstaller(recipe, "movie setup.exe");

    InstallerSession session;
    ASSERT_TRUE(session.start(installer));
    HWND form = session.waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(session.boxes().empty());
    const std::vector<std::string> lines = e2e::readLogLines(log);
    const std::regex movie(R"(put Movie .*\\Norvale\\NRX[0-9]+\\installer\.swf)");
    std::size_t movieAt = lines.size(), playAt = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::regex_match(lines[i], movie) && movieAt == lines.size()) movieAt = i;
        if (lines[i] == "call Play" && playAt == lines.size()) playAt = i;
    }
    ASSERT_LT(movieAt, lines.size()) << "no movie set";
    ASSERT_LT(playAt, lines.size()) << "no Play";
    EXPECT_LT(movieAt, playAt);
    const FormView view = viewOf(form);
    EXPECT_EQ(view.caption, "Install Screen Saver: Coral Reef");
    cancelForm(form);
    EXPECT_EQ(session.finish(), 0u);
    DeleteFileA(log.c_str());
    DeleteFileA(installer.c_str());
}

TEST(StartupOutcomes, AQuietInstallFromTheCommandLine) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    InstallerRecipe recipe;
    recipe.postInstallFile = false;
    InstalledSaver saver(recipe.saverName);
    const std::string installer = e2e::writeInstaller(recipe, "quiet reef setup.exe");
    const std::set<std::string> foldersBefore = e2e::workFolderNames();

    InstallerSession session;
    ASSERT_TRUE(session.start(installer, {"/q"}));
    EXPECT_EQ(session.finish(), 0u);
    EXPECT_TRUE(session.boxes().empty());
    const std::string engine = e2e::engineNameOf(recipe);
    const std::vector<std::string> record = session.record();
    EXPECT_EQ(record, (std::vector<std::string>{headerNotice(), noticeLine("quiet installer"),
                                                activationNotice(engine), kCloseLine, "exit 0"}));
    // cbData of the activation notice: 16 + the name's length + 2.
    ASSERT_GE(record.size(), 3u);
    EXPECT_NE(record[2].find(" cbData=" + std::to_string(16 + engine.size() + 2) + " "),
              std::string::npos);

    // A 32-bit installer on 64-bit Windows: the engine goes into the system folder it sees
    // (syswow64) and into the native one, where the 64-bit Display control panel looks.
    EXPECT_TRUE(e2e::pathExists(saver.engine()));
    EXPECT_TRUE(e2e::pathExists(saver.nativeEngine()));
    EXPECT_TRUE(e2e::pathExists(saver.dataDir() + "saver.dat"));
    EXPECT_TRUE(e2e::pathExists(saver.dataDir() + "fish.txt"));
    EXPECT_TRUE(e2e::pathExists(saver.dataDir() + "scenes\\lagoon.txt"));
    EXPECT_TRUE(e2e::pathExists(saver.dataDir() + e2e::kExtraFileName));
    // Quiet mode shows no licence, so none was accepted and none is copied.
    EXPECT_FALSE(e2e::pathExists(saver.dataDir() + e2e::licenseNameOf(recipe)));
    // The entry lands in the 32-bit registry view (Wow6432Node), and not in the 64-bit one; the
    // list of installed programs reads both. Its command names C:\windows\system32, which the
    // 64-bit list runs as the native folder: the engine's second copy.
    EXPECT_EQ(
        e2e::uninstallValue(HKEY_LOCAL_MACHINE, recipe.saverName, "DisplayName", KEY_WOW64_32KEY),
        "Coral Reef Screen Saver");
    EXPECT_EQ(e2e::uninstallValue(HKEY_LOCAL_MACHINE, recipe.saverName, "UninstallString",
                                  KEY_WOW64_32KEY),
              "C:\\windows\\system32\\Coral Reef.scr /u");
    EXPECT_EQ(
        e2e::uninstallValue(HKEY_LOCAL_MACHINE, recipe.saverName, "DisplayName", KEY_WOW64_64KEY),
        "<none>");
    EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
    DeleteFileA(installer.c_str());
}

TEST(StartupOutcomes, AQuietInstallThatFailsEndsWithItsCode) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    // The engine in use in either system folder: another process holds it open without sharing.
    // The native one is the copy the 64-bit Display control panel shows.
    const bool nativeFolder[] = {false, true};
    for (const bool native : nativeFolder) {
        SCOPED_TRACE(native ? "native system folder" : "32-bit system folder");
        InstallerRecipe recipe;
        InstalledSaver saver(recipe.saverName);
        const std::string engine = native ? saver.nativeEngine() : saver.engine();
        HANDLE held = CreateFileA(engine.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const std::string installer = e2e::writeInstaller(recipe, "held reef setup.exe");

        InstallerSession session;
        ASSERT_TRUE(session.start(installer, {"/q"}));
        const std::optional<DWORD> exitCode = session.finish();
        CloseHandle(held);
        EXPECT_EQ(exitCode, 4294967258u);  // -38
        // Extraction leaves -38 unreported, the quiet completion shows nothing and the dispatch
        // does not report a quiet install: the exit code is the only report.
        EXPECT_TRUE(session.boxes().empty()) << session.boxes().front().text;
        EXPECT_EQ(session.record(),
                  (std::vector<std::string>{headerNotice(), noticeLine("quiet installer"),
                                            kCloseLine, "exit -38"}));
        EXPECT_EQ(e2e::uninstallValue(HKEY_LOCAL_MACHINE, recipe.saverName, "DisplayName"),
                  "<none>");
        // The clean-up took the copy it could: nothing of the saver is left but the held file.
        EXPECT_FALSE(e2e::pathExists(native ? saver.engine() : saver.nativeEngine()));
        EXPECT_FALSE(e2e::pathExists(saver.dataDir()));
        DeleteFileA(installer.c_str());
    }
}

TEST(StartupOutcomes, AQuietStartupThatFailsBeforeTheInstallEndsWithItsCode) {
    struct Case {
        const char* what;
        bool emptySlot1;
        bool player;
        std::vector<std::string> notices;
        std::string lastBoxCaption;
        std::string lastBoxText;  // a prefix
        long code;
    };
    const Case cases[] = {
        // Before the command line has been read: "/q" counts, no notice, no close message.
        {"slot 1 empty",
         true,
         true,
         {},
         "Error",
         "Installer file is corrupted. Norvale Error: -531. ",
         -531},
        // After it: the header's notice, the quiet one, and the close message.
        {"no Flash Player and none carried",
         false,
         false,
         {headerNotice(), noticeLine("quiet installer"), kCloseLine},
         "Information",
         "This screen saver requires the latest Adobe Flash Player",
         -402},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe recipe;
        InstalledSaver saver(recipe.saverName);
        Manifest manifest = e2e::manifestOf(recipe);
        if (c.emptySlot1) manifest.slots[kSlotImplodeLibrary].reset();
        std::optional<e2e::RegisteredFlashPlayer> player;
        if (c.player) player.emplace();
        BuildOptions options;
        options.checkPackage = false;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(buildInstaller(manifest, e2e::stubBytes(), bytes, error, options)) << error;
        const std::string installer = e2e::tempFolder() + "failing reef setup.exe";
        e2e::writeBytes(installer, bytes);

        InstallerSession session;
        ASSERT_TRUE(session.start(installer, {"/q"}));
        EXPECT_EQ(session.finish(), e2e::exitCodeOf(c.code));
        ASSERT_FALSE(session.boxes().empty());
        EXPECT_EQ(session.boxes().back().caption, c.lastBoxCaption);
        EXPECT_EQ(session.boxes().back().text.rfind(c.lastBoxText, 0), 0u)
            << session.boxes().back().text;
        std::vector<std::string> expected = c.notices;
        expected.push_back("exit " + std::to_string(c.code));
        EXPECT_EQ(session.record(), expected);
        EXPECT_FALSE(e2e::pathExists(saver.engine()));
        DeleteFileA(installer.c_str());
    }
}

// Steps 2, 4 and 5 of the start-up failing: only boxes, no notice, no close message, exit 0, and
// no work folder left behind.
TEST(StartupOutcomes, FailuresBeforeTheHeaderShowOnlyBoxes) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    const std::string vendorWork = e2e::localAppDataDir() + "Norvale";
    InstallerRecipe recipe;
    const std::string complete = e2e::writeInstaller(recipe, "early reef setup.exe");
    const std::string bare = e2e::tempFolder() + "bare stub setup.exe";
    ASSERT_TRUE(CopyFileA(e2e::stubPath().c_str(), bare.c_str(), FALSE));

    {
        SCOPED_TRACE("step 2: the work folder cannot be made (its parent is a file)");
        // Whatever earlier runs left (an ended run leaves nothing, a killed one may).
        e2e::deleteTree(vendorWork);
        e2e::writeBytes(vendorWork, {'x'});
        // Gone however this part ends: every later test needs the folder.
        struct RemoveFile {
            const std::string& path;
            ~RemoveFile() { DeleteFileA(path.c_str()); }
        } blocker{vendorWork};
        InstallerSession session;
        ASSERT_TRUE(session.start(complete)) << "CreateProcess error " << GetLastError();
        EXPECT_EQ(session.finish(), 0u);
        DeleteFileA(vendorWork.c_str());
        ASSERT_FALSE(session.boxes().empty());
        const e2e::SeenBox& last = session.boxes().back();
        EXPECT_EQ(last.caption, "Error");
        EXPECT_TRUE(std::regex_match(
            last.text, std::regex(R"(Installer file is corrupted\. Norvale Error: [0-9]+\. )")))
            << last.text;
        EXPECT_EQ(session.record(), std::vector<std::string>{"exit 0"});
    }
    {
        SCOPED_TRACE("step 4: the working copy cannot be made (the installer's file is gone)");
        const std::set<std::string> foldersBefore = e2e::workFolderNames();
        const std::string moved = complete + ".moved";
        DeleteFileA(moved.c_str());
        InstallerSession session;
        session.moveInstallerTo = moved;
        ASSERT_TRUE(session.start(complete));
        EXPECT_EQ(session.finish(), 0u);
        ASSERT_TRUE(MoveFileA(moved.c_str(), complete.c_str()));
        ASSERT_EQ(session.boxes().size(), 2u);
        EXPECT_TRUE(std::regex_match(
            session.boxes()[0].text,
            std::regex(R"(Installation Error: .*\\Norvale\\NRX[0-9]+\\temp\.dat\r\n\r\n)"
                       R"(Please retry installation\. If this message appears again, the )"
                       R"(installation cannot be completed because your user account has limited )"
                       R"(installation privileges\. To complete this installation, login with )"
                       R"(administrative privileges and rerun this installer\.)")))
            << session.boxes()[0].text;
        // The copy's own Windows error: the file is not found.
        EXPECT_EQ(session.boxes()[1].text, "Installer file is corrupted. Norvale Error: 2. ");
        EXPECT_EQ(session.record(), std::vector<std::string>{"exit 0"});
        EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
    }
    {
        SCOPED_TRACE("step 5: no package behind the stub");
        const std::set<std::string> foldersBefore = e2e::workFolderNames();
        InstallerSession session;
        ASSERT_TRUE(session.start(bare));
        EXPECT_EQ(session.finish(), 0u);
        ASSERT_EQ(session.boxes().size(), 2u);
        EXPECT_EQ(session.boxes()[1].text, "Installer file is corrupted. Norvale Error: -31. ");
        EXPECT_EQ(session.record(), std::vector<std::string>{"exit 0"});
        EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
    }
    DeleteFileA(complete.c_str());
    DeleteFileA(bare.c_str());
}

// Every notice a launcher can get in one run, with the form: the header's, the activation, the
// control panel after Yes, then the close message; each sent by the installer form.
TEST(StartupOutcomes, EveryNoticeOfAFormInstallInOrder) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    InstallerRecipe recipe;
    recipe.offerControlPanel = true;
    InstalledSaver saver(recipe.saverName);
    const std::string installer = e2e::writeInstaller(recipe, "notices reef setup.exe");

    InstallerSession session;
    session.confirmAnswer = IDYES;
    ASSERT_TRUE(session.start(installer));
    HWND form = session.waitForForm();
    ASSERT_NE(form, nullptr);
    HWND install = robot::findChild(form, "Button", "Accept and Install");
    ASSERT_NE(install, nullptr);
    robot::clickButton(install, true);
    EXPECT_EQ(session.finish(), 0u);

    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(session.boxes()[0].caption, "Confirm");
    EXPECT_EQ(session.boxes()[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
    const std::string engine = e2e::engineNameOf(recipe);
    const std::vector<std::string> expected = {
        // "read installer heard file" + NUL: 26 bytes.
        "copydata dwData=0 cbData=26 bytes=7265616420696e7374616c6c6572206865617264206669"
        "6c6500",
        activationNotice(engine),
        // "openScreenSaverControlPanel" + NUL: 28 bytes.
        "copydata dwData=0 cbData=28 bytes=6f70656e53637265656e5361766572436f6e74726f6c5061"
        "6e656c00",
        kCloseLine, "exit 0"};
    EXPECT_EQ(session.record(), expected);
    const std::string sender =
        std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(form)));
    EXPECT_EQ(session.senders(), (std::vector<std::string>{sender, sender, sender}));
    EXPECT_TRUE(e2e::pathExists(saver.engine()));
    // The licence was shown and accepted, so it is kept with the saver.
    EXPECT_TRUE(e2e::pathExists(saver.dataDir() + e2e::licenseNameOf(recipe)));
    DeleteFileA(installer.c_str());
}

}  // namespace
