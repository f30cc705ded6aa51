// An installer is started from a download folder, where a DLL named like a system one may lie
// beside it, and from whatever current folder its starter had. Under Wine a planted DLL is only
// taken when the load order prefers native DLLs, so this test asks for that, shows with a
// program that loads by bare name that the planted copies would be taken, and then runs the
// installer (its form with licence and picture, and a quiet install) and finds none loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tests/e2e/flash_substitute.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/e2e/test_installer.h"
#include "tests/fixtures/ui_robot.h"

namespace {

// Not on the known-DLL list, so Windows would look for them in the program's folder first.
const char* const kPlantedNames[] = {"version.dll", "riched20.dll", "riched32.dll", "uxtheme.dll"};

std::string folderIn(const std::string& parent, const std::string& name) {
    const std::string folder = parent + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::set<std::string> markers(const std::string& folder) {
    return e2e::namesMatching(folder + "*.loaded");
}

// Wine's own user32 imports version.dll and loads uxtheme.dll while the process starts, before
// any code of the installer runs, so under a native-first override Wine takes those planted
// copies for itself. Windows' user32 has neither import; these two cannot be judged here.
std::vector<std::string> markersOfTheInstaller(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : markers(folder)) {
        if (name != "version.dll.loaded" && name != "uxtheme.dll.loaded") names.push_back(name);
    }
    return names;
}

void clearMarkers(const std::string& folder) {
    for (const std::string& name : markers(folder)) DeleteFileA((folder + name).c_str());
}

// Native first for the planted names in the programs this test starts, as Windows treats DLLs
// that are not known DLLs. Wine takes overrides per program from its registry.
void preferPlantedCopies(const char* program, bool prefer) {
    const std::string key = std::string("Software\\Wine\\AppDefaults\\") + program;
    if (!prefer) {
        RegDeleteKeyA(HKEY_CURRENT_USER, (key + "\\DllOverrides").c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
        return;
    }
    HKEY overrides = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (key + "\\DllOverrides").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &overrides, nullptr),
              ERROR_SUCCESS);
    const char order[] = "native,builtin";
    for (const char* name : kPlantedNames) {
        const std::string base = std::string(name).substr(0, std::string(name).size() - 4);
        RegSetValueExA(overrides, base.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order),
                       sizeof order);
    }
    RegCloseKey(overrides);
}

// Starts a program in the given current folder; the caller waits for it.
PROCESS_INFORMATION startIn(const std::string& commandLine, const std::string& currentFolder) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string writable = commandLine;
    EXPECT_TRUE(CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               currentFolder.c_str(), &startup, &process));
    return process;
}

DWORD waitFor(PROCESS_INFORMATION& process) {
    DWORD code = 0xDEAD;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

class DllPlanting : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = folderIn(e2e::tempFolder(), "planting " + std::to_string(GetCurrentProcessId()));
        download_ = folderIn(root_, "download");
        current_ = folderIn(root_, "current");
        markers_ = folderIn(root_, "markers");
        for (const char* name : kPlantedNames) {
            for (const std::string& folder : {download_, current_}) {
                ASSERT_TRUE(CopyFileA(robot::windowsPathOf(NRV_PLANTED_DLL).c_str(),
                                      (folder + name).c_str(), FALSE));
            }
        }
        SetEnvironmentVariableA("NRV_PLANT_MARKERS", markers_.c_str());
        for (const char* program : kPrograms) preferPlantedCopies(program, true);
        ASSERT_TRUE(player_.emplace().ok());
    }
    void TearDown() override {
        player_.reset();
        for (const char* program : kPrograms) preferPlantedCopies(program, false);
        SetEnvironmentVariableA("NRV_PLANT_MARKERS", nullptr);
    }

    static constexpr const char* kPrograms[] = {"loader.exe", "setup.exe"};
    std::optional<e2e::RegisteredFlashPlayer> player_;
    std::string root_, download_, current_, markers_;
};

TEST_F(DllPlanting, WineTakesPlantedDllsFromAProgramsFolderWhenNothingPreventsIt) {
    const std::string loader = download_ + "loader.exe";
    ASSERT_TRUE(CopyFileA(robot::windowsPathOf(NRV_BARE_LOADER).c_str(), loader.c_str(), FALSE));
    PROCESS_INFORMATION process =
        startIn(robot::quoted(loader) + " riched20.dll riched32.dll", current_);
    waitFor(process);
    // The control case: without the guard the planted copies are loaded.
    const std::vector<std::string> loaded = markersOfTheInstaller(markers_);
    EXPECT_EQ(loaded, (std::vector<std::string>{"riched20.dll.loaded", "riched32.dll.loaded"}));
    clearMarkers(markers_);
}

TEST_F(DllPlanting, TheInstallerLoadsNoneOfThem) {
    e2e::InstallerRecipe recipe;
    recipe.saverName = "Planted Reef";
    const std::string built = e2e::writeInstaller(recipe, "planted reef setup.exe");
    const std::string installer = download_ + "setup.exe";
    ASSERT_TRUE(CopyFileA(built.c_str(), installer.c_str(), FALSE));
    DeleteFileA(built.c_str());

    // With its form: the licence viewer, the picture, the progress bar and the Flash Player's
    // file version are all loaded by then.
    PROCESS_INFORMATION shown = startIn(robot::quoted(installer), current_);
    robot::WindowQuery form;
    form.className = "TInstallerForm";
    form.processId = shown.dwProcessId;
    HWND window = robot::waitForWindow(form);
    ASSERT_NE(window, nullptr);
    robot::clickButton(robot::findChild(window, "Button", "Cancel"));
    EXPECT_EQ(waitFor(shown), 0u);
    EXPECT_EQ(markersOfTheInstaller(markers_), std::vector<std::string>{});

    // Quietly: the install itself, imploded entries and the saver's files included.
    PROCESS_INFORMATION quiet = startIn(robot::quoted(installer) + " /q", current_);
    EXPECT_EQ(waitFor(quiet), 0u);
    EXPECT_EQ(markersOfTheInstaller(markers_), std::vector<std::string>{});
}

}  // namespace
