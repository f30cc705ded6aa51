/*
 * Checks the steps that undo a saver's install: saverFootprint turns folders, OS code and names
 * into a footprint, and saverRemovalSteps orders it as data folder, system file, native system
 * file and entry. describe flattens each step list into "kind target|" text, so each case compares
 * one string.
 */
#include "package/saver_removal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

InstallerFolders folders() {
    InstallerFolders f;
    // Fixed folders; systemDir is syswow64 here, which is where the first file step points.
    f.windowsDir = "C:\\windows\\";
    f.systemDir = "C:\\windows\\syswow64\\";
    f.sysNativeDir = "C:\\windows\\Sysnative\\";
    f.vendorDataDir = "C:\\ProgramData\\Norvale\\";
    f.workDir = "C:\\users\\me\\AppData\\Local\\Norvale\\NRX1\\";
    return f;
}

std::string describe(const std::vector<RemovalStep>& steps) {
    std::string text;
    for (const RemovalStep& step : steps) {
        // Any kind other than Folder or File prints as "entry".
        text += step.kind == RemovalKind::Folder ? "folder "
                : step.kind == RemovalKind::File ? "file "
                                                 : "entry ";
        text += step.target + "|";
    }
    return text;
}

struct StepsCase {
    const char* what;
    int osCode;
    std::string saverName;
    std::string engineName;
    std::string expected;
};

TEST(SaverRemovalSteps, FollowTheInstallersFolderAndNameRules) {
    // OS code 7 alone adds the Sysnative file; 5 and 6 do not. An empty saver name drops both the
    // folder and the entry, while a saver name that climbs or holds a folder drops only the
    // folder. An engine name that climbs, names a device or is empty drops both file steps.
    const std::vector<StepsCase> cases = {
        {"wow64: both system folders", 7, "Aquarium", "Aquarium.scr",
         "folder C:\\ProgramData\\Norvale\\Aquarium\\|file C:\\windows\\syswow64\\Aquarium.scr|"
         "file C:\\windows\\Sysnative\\Aquarium.scr|entry Aquarium|"},
        {"32-bit windows: the native folder is never touched", 5, "Aquarium", "Aquarium.scr",
         "folder C:\\ProgramData\\Norvale\\Aquarium\\|file C:\\windows\\syswow64\\Aquarium.scr|"
         "entry Aquarium|"},
        {"os code 6 is not wow64", 6, "Reef", "Reef.scr",
         "folder C:\\ProgramData\\Norvale\\Reef\\|file C:\\windows\\syswow64\\Reef.scr|"
         "entry Reef|"},
        {"no saver name: no folder (the vendor folder of every saver), no entry (the list of "
         "every program)",
         7, "", "Aquarium.scr",
         "file C:\\windows\\syswow64\\Aquarium.scr|file C:\\windows\\Sysnative\\Aquarium.scr|"},
        {"a saver name that climbs names no folder", 5, "..", "Aquarium.scr",
         "file C:\\windows\\syswow64\\Aquarium.scr|entry ..|"},
        {"a saver name with a folder in it names no folder", 5, "a\\b", "b.scr",
         "file C:\\windows\\syswow64\\b.scr|entry a\\b|"},
        {"an engine name that climbs is no file", 7, "Aquarium", "..\\evil.scr",
         "folder C:\\ProgramData\\Norvale\\Aquarium\\|entry Aquarium|"},
        {"a device as engine name is no file", 5, "Aquarium", "nul.scr",
         "folder C:\\ProgramData\\Norvale\\Aquarium\\|entry Aquarium|"},
        {"no engine name", 7, "Aquarium", "",
         "folder C:\\ProgramData\\Norvale\\Aquarium\\|entry Aquarium|"},
    };
    for (const StepsCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(saverRemovalSteps(
                      saverFootprint(folders(), c.osCode, c.saverName, c.engineName))),
                  c.expected);
    }
}

TEST(SaverRemovalSteps, TheDataFolderIsTheInstallersSaverDataDir) {
    // The data folder is the vendor folder joined with the saver name and a trailing backslash.
    EXPECT_EQ(saverDataDirOf("D:\\All Users\\Application Data\\Norvale\\", "Aquarium Screen Saver"),
              "D:\\All Users\\Application Data\\Norvale\\Aquarium Screen Saver\\");
}

}  // namespace
