// A built installer damaged after the tool wrote it, started quietly: the package check finds
// it before anything is extracted, the file's box and the start-up's closing message appear
// even in quiet mode, and the run ends with the failure's code, leaving no work folder.
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/launcher_record.h"
#include "tests/e2e/prefix_folders.h"
#include "tests/fixtures/ui_robot.h"
#include "tool/package_builder.h"

namespace {

constexpr int kTextId = 0xFFFF;

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string regexLiteral(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) result += '\\';
        result += c;
    }
    return result;
}

TEST(DamagedInstaller, QuietStartShowsBothErrorsExtractsNothingAndEndsCleanly) {
    Manifest manifest;
    manifest.installMode = 1;
    manifest.saverName = "Damaged Sea";
    manifest.slots[kSlotImplodeLibrary] =
        SlotInput{"impborl.dat", 4, fileBytes(NRV_IMPBORL_DLL), {}};
    BuildOptions options;
    options.checkPackage = false;  // slots a quiet start-up does not reach stay empty
    std::vector<std::uint8_t> installer;
    std::string error;
    const std::vector<std::uint8_t> stub = fileBytes(NRV_INSTALLER_STUB);
    ASSERT_TRUE(buildInstaller(manifest, stub, installer, error, options)) << error;
    // One byte in the middle of the implode library, as a bad download would change it.
    installer[stub.size() + kInstallerHeaderSize + (installer.size() - stub.size()) / 2] ^= 0x04;
    const std::string path = e2e::tempFolder() + "damaged sea setup.exe";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(installer.data()),
               static_cast<std::streamsize>(installer.size()));

    const std::string record = e2e::tempFolder() + "damaged launcher record.txt";
    DeleteFileA(record.c_str());
    const std::set<std::string> foldersBefore = e2e::workFolderNames();
    robot::Process launcher;
    ASSERT_TRUE(launcher.start(robot::quoted(robot::windowsPathOf(NRV_LAUNCHER_FIXTURE)) + ' ' +
                               robot::quoted(record) + ' ' + robot::quoted(path) + " /q"));

    // The working copy's box first, with its path.
    HWND fileError = robot::waitForMessageBox("Error");
    ASSERT_NE(fileError, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(fileError, &process);
    const std::string text = robot::dialogItemText(fileError, kTextId);
    const std::regex expected("Installation Error: (" + regexLiteral(e2e::localAppDataDir()) +
                              "Norvale\\\\NRX[0-9]+\\\\)temp\\.dat\r\n\r\n"
                              "Problem with file \\1temp\\.dat\\. ");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, expected)) << text;
    const std::string workDir = match[1];
    // Nothing was extracted: the implode library is not beside the working copy.
    EXPECT_EQ(GetFileAttributesA((workDir + "impborl.dll").c_str()), INVALID_FILE_ATTRIBUTES);
    robot::pressButton(fileError, IDABORT);
    ASSERT_TRUE(robot::waitForWindowGone(fileError));

    HWND closing = robot::waitForMessageBox("Error", process, fileError);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(robot::dialogItemText(closing, kTextId),
              "Installer file is corrupted. Norvale Error: -550. ");
    robot::pressButton(closing, IDABORT);

    // A quiet run reports its failure through the exit code as well, also when it fails before
    // the command line has been read: "/q" counts from the start.
    EXPECT_EQ(launcher.waitForExit(60000), static_cast<DWORD>(-550));
    // The header was never accepted: no notice and no close message.
    EXPECT_EQ(e2e::readLines(record), std::vector<std::string>{"exit -550"});
    EXPECT_EQ(GetFileAttributesA(workDir.c_str()), INVALID_FILE_ATTRIBUTES) << workDir;
    EXPECT_EQ(e2e::workFolderNames(), foldersBefore);
    DeleteFileA(record.c_str());
    DeleteFileA(path.c_str());
}

}  // namespace
