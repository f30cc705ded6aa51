// The stub with a complete package, started quietly: it reads its header, tells the launcher,
// installs without showing a window or a box, and ends removing its work folder.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/installed_saver.h"
#include "tests/e2e/installer_session.h"
#include "tests/e2e/launcher_record.h"
#include "tests/e2e/launcher_run.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"
#include "tool/package_builder.h"

namespace {

using e2e::noticeLine;
using e2e::tempFolder;

// Packs the stub with the implode library alone: enough for a start-up that fails right after
// the header.
std::string writeInstaller(std::uint8_t installMode, std::uint8_t offerControlPanel,
                           const std::string& saverName = "Quiet Sea") {
    Manifest manifest;
    manifest.installMode = installMode;
    manifest.offerControlPanel = offerControlPanel;
    manifest.saverName = saverName;
    manifest.slots[kSlotImplodeLibrary] =
        SlotInput{"impborl.dat", 4, e2e::implodeLibraryBytes(), {}};
    BuildOptions options;
    options.checkPackage = false;  // slots a failed start-up does not reach stay empty
    std::vector<std::uint8_t> installer;
    std::string error;
    EXPECT_TRUE(buildInstaller(manifest, e2e::stubBytes(), installer, error, options)) << error;
    const std::string path = tempFolder() + "quiet sea setup.exe";
    e2e::writeBytes(path, installer);
    return path;
}

// A quiet start-up installs: complete packages, and a Flash Player in the prefix, or the
// start-up would end with -402 before it.
TEST(QuietStartup, EveryQuietSwitchIsReportedTheSaverIsInstalledAndTheRunEndsCleanly) {
    struct Case {
        const char* what;
        std::uint8_t installMode;
        bool offerControlPanel;
        std::vector<std::string> arguments;
        std::vector<const char*> notices;  // between the header's and the activation notice
        bool panelNotice;
    };
    const Case cases[] = {
        {"/q twice, in both cases",
         1,
         false,
         {"/q", "/Q"},
         {"quiet installer", "quiet installer"},
         false},
        {"quiet from the header", 4, false, {}, {}, false},
        {"a longer switch is not /q", 4, false, {"/quiet"}, {}, false},
        // The control panel is the launcher's to open only when the package itself asked for
        // quiet mode; "/q" means the launcher decides on its own.
        {"quiet from the header, panel offered", 4, true, {}, {}, true},
        {"/q with the panel offered", 1, true, {"/q"}, {"quiet installer"}, false},
        {"/q and quiet from the header, panel offered",
         4,
         true,
         {"/q"},
         {"quiet installer"},
         false},
    };
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::InstallerRecipe recipe;
        recipe.saverName = "Quiet Sea";
        recipe.installMode = c.installMode;
        recipe.offerControlPanel = c.offerControlPanel;
        const std::string engine = e2e::engineNameOf(recipe);
        e2e::removeSaver(recipe.saverName);
        const std::string installer = e2e::writeInstaller(recipe, "quiet sea setup.exe");

        e2e::InstallerSession session;
        ASSERT_TRUE(session.start(installer, c.arguments));
        EXPECT_EQ(session.finish(), 0u);
        // No box: a quiet start-up that succeeds asks nothing.
        EXPECT_TRUE(session.boxes().empty()) << session.boxes().front().text;
        std::vector<std::string> expected = {noticeLine(e2e::kReadHeader)};
        for (const char* notice : c.notices) expected.push_back(noticeLine(notice));
        expected.push_back(noticeLine(e2e::makeActiveNotice(engine)));
        if (c.panelNotice) expected.push_back(noticeLine(e2e::kOpenPanel));
        expected.push_back(e2e::kCloseLine);
        expected.push_back("exit 0");
        EXPECT_EQ(session.record(), expected);
        EXPECT_TRUE(e2e::pathExists(e2e::systemDir() + engine));
        e2e::removeSaver(recipe.saverName);
        DeleteFileA(installer.c_str());
    }
}

// An author's package without a preview and without the extra slots 7, 9 and 10, built as
// saverpack builds it: the tool's placeholders (empty files of kind 7) are extracted into the
// run's work folder only, the install succeeds, and nothing of them outlives the run.
TEST(QuietStartup, PlaceholdersForSlotsLeftEmptyInstallAndLeaveNothingBehind) {
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    e2e::InstallerRecipe recipe;
    recipe.saverName = "Bare Reef";
    recipe.installMode = 0;  // no preview: slot 3 is still extracted at start-up
    recipe.preview = e2e::PreviewFile::None;
    Manifest manifest = e2e::manifestOf(recipe);
    for (std::size_t slot : {kSlotExtra7, kSlotExtra9, kSlotExtra10}) manifest.slots[slot].reset();
    std::vector<std::uint8_t> installer;
    std::string error;
    ASSERT_TRUE(buildInstaller(manifest, e2e::stubBytes(), installer, error)) << error;
    const std::string path = tempFolder() + "bare reef setup.exe";
    e2e::writeBytes(path, installer);

    const std::string engine = e2e::engineNameOf(recipe);
    e2e::removeSaver(recipe.saverName);
    const std::set<std::string> workFoldersBefore = e2e::workFolderNames();
    e2e::InstallerSession session;
    ASSERT_TRUE(session.start(path, {"/q"}));
    EXPECT_EQ(session.finish(), 0u);
    EXPECT_TRUE(session.boxes().empty()) << session.boxes().front().text;
    EXPECT_TRUE(e2e::pathExists(e2e::systemDir() + engine));
    const std::string saverFolder = e2e::vendorDataDir() + recipe.saverName + "\\";
    EXPECT_TRUE(e2e::pathExists(saverFolder + "saver.dat"));
    for (const char* name :
         {"placeholder3.dat", "placeholder7.dat", "placeholder9.dat", "placeholder10.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(e2e::pathExists(saverFolder + name));
        EXPECT_FALSE(e2e::pathExists(e2e::systemDir() + name));
        EXPECT_FALSE(e2e::pathExists(e2e::vendorDataDir() + name));
    }
    // The work folder, where the placeholders landed, is gone with them.
    EXPECT_EQ(e2e::workFolderNames(), workFoldersBefore);
    e2e::removeSaver(recipe.saverName);
    DeleteFileA(path.c_str());
}

// The modules of a running process, in lower case, each followed by one space.
std::string modulesOf(DWORD processId) {
    std::string names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return names;
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module)) {
        for (const char* c = module.szModule; *c; ++c)
            names += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        names += ' ';
    }
    CloseHandle(snapshot);
    return names;
}

bool listsModule(const std::string& modules, const std::string& name) {
    return (' ' + modules).find(' ' + name + ' ') != std::string::npos;
}

// RichEdit (riched20.dll, which brings usp10.dll) is the licence viewer's alone and costs about
// 1 MiB: a quiet run, which never shows the form, never loads it, up to its last notice after
// the install. The form of a run that is not quiet has it loaded (which shows that the list
// would name it).
TEST(QuietStartup, AQuietRunNeverLoadsRichEdit) {
    struct Case {
        const char* what;
        std::uint8_t installMode;
        std::vector<std::string> arguments;
        std::size_t notices;
    };
    const Case cases[] = {
        {"/q", kInstallModeBitmap, {"/q"}, 3},
        {"quiet from the header", 4, {}, 2},
    };
    e2e::RegisteredFlashPlayer player;
    ASSERT_TRUE(player.ok());
    e2e::InstallerRecipe recipe;
    recipe.saverName = "Plain Sea";
    recipe.offerControlPanel = false;
    ASSERT_EQ(recipe.license, e2e::LicenseFile::Rtf);
    const std::string engine = e2e::engineNameOf(recipe);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recipe.installMode = c.installMode;
        e2e::removeSaver(recipe.saverName);
        const std::string installer = e2e::writeInstaller(recipe, "plain sea setup.exe");

        e2e::InstallerSession session;
        session.modulesAtNotices = true;
        ASSERT_TRUE(session.start(installer, c.arguments));
        EXPECT_EQ(session.finish(), 0u);
        EXPECT_TRUE(e2e::pathExists(e2e::systemDir() + engine));
        std::vector<std::string> lists;
        for (const std::string& line : session.record()) {
            if (line.rfind("modules ", 0) == 0) lists.push_back(line.substr(8));
        }
        ASSERT_EQ(lists.size(), c.notices);
        for (const std::string& modules : lists) {
            EXPECT_TRUE(listsModule(modules, "user32.dll")) << modules;
            EXPECT_FALSE(listsModule(modules, "riched20.dll")) << modules;
            EXPECT_FALSE(listsModule(modules, "riched32.dll")) << modules;
            EXPECT_FALSE(listsModule(modules, "usp10.dll")) << modules;
        }
        e2e::removeSaver(recipe.saverName);
        DeleteFileA(installer.c_str());
    }

    recipe.installMode = kInstallModeBitmap;
    const std::string installer = e2e::writeInstaller(recipe, "plain sea setup.exe");
    e2e::InstallerSession session;
    ASSERT_TRUE(session.start(installer));
    HWND form = session.waitForForm();
    ASSERT_NE(form, nullptr);
    DWORD processId = 0;
    GetWindowThreadProcessId(form, &processId);
    EXPECT_TRUE(listsModule(modulesOf(processId), "riched20.dll")) << modulesOf(processId);
    PostMessageA(form, WM_CLOSE, 0, 0);
    EXPECT_EQ(session.finish(), 0u);
    e2e::removeSaver(recipe.saverName);
    DeleteFileA(installer.c_str());
}

// Without "/q" the preparation window comes on screen once the header has been read, and stays
// there through a failure that follows: centred on the primary screen, with the entry's text.
TEST(ShownStartup, AFailureAfterTheHeaderIsShownOverTheCentredPreparationWindow) {
    // A saver name that would leave the vendor folder ends the start-up right after the header.
    const std::string installer = writeInstaller(1, 1, "..");
    e2e::LauncherRun launcher;
    ASSERT_TRUE(launcher.start(installer));

    HWND box = robot::waitForMessageBox("Error");
    ASSERT_NE(box, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(box, &process);
    robot::WindowQuery preparingQuery;
    preparingQuery.className = "TpreparingInstallWnd";
    preparingQuery.processId = process;
    HWND preparing = robot::findWindow(preparingQuery);
    ASSERT_NE(preparing, nullptr);
    EXPECT_EQ(robot::dialogItemText(preparing, robot::kStaticTextId), "Preparing installation...");
    const RECT where = robot::windowRect(preparing);
    const int width = where.right - where.left;
    const int height = where.bottom - where.top;
    EXPECT_EQ(where.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(where.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    const RECT client = robot::clientRect(preparing);
    EXPECT_EQ(client.right, 264);
    EXPECT_EQ(client.bottom, 91);

    // The name's own box, then the start-up's message for the same code.
    robot::pressButton(box, IDABORT);
    ASSERT_TRUE(robot::waitForWindowGone(box));
    HWND closing = robot::waitForMessageBox("Error", process, box);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(robot::messageBoxText(closing), "Installer file is corrupted. Norvale Error: -533. ");
    robot::pressButton(closing, IDABORT);

    EXPECT_EQ(launcher.waitForExit(60000), 0u);
    // A failed start-up that is not quiet leaves the control panel alone.
    EXPECT_EQ(launcher.record(),
              (std::vector<std::string>{noticeLine(e2e::kReadHeader), e2e::kCloseLine, "exit 0"}));
    DeleteFileA(installer.c_str());
}

}  // namespace
