// Hostile names in every name field of a package: names Windows reads as devices or streams,
// names that climb out of their folder, absolute, drive-relative and UNC paths, empty and blank
// names, and names at the format's length limits. A name that would leave its folder is
// refused (-533): the saver's name and slot 8's name when the start-up reads them, an entry's
// name when it is extracted, a data file's name when it is written.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/hostile_case.h"

namespace e2e {
namespace {

struct NamedCase {
    const char* id;
    const char* name;
};

// Names Windows gives to devices whatever the folder, extension, letter case and trailing dots
// or blanks. (Each field adds a stream name of its own.)
const NamedCase kDeviceNames[] = {
    {"con", "CON"},   {"nul_txt", "nul.txt"},     {"com1", "COM1"},
    {"lpt9", "LPT9"}, {"aux_blank_dot", "AUX ."},
};

// Paths that name their own place instead of a name inside a folder.
const NamedCase kPathNames[] = {
    {"absolute", "C:\\x"},
    {"drive_relative", "C:x"},
    {"unc", "\\\\server\\share\\x"},
    {"device_path", "\\\\?\\C:\\x"},
};

std::vector<HostileCase> saverNameCases() {
    std::vector<HostileCase> cases;
    for (const NamedCase& d : kDeviceNames) {
        cases.push_back(withSaverName(d.id, d.name, endsAtStartup(-533)));
    }
    cases.push_back(withSaverName("stream", "Reef:stream", endsAtStartup(-533)));
    for (const NamedCase& d : kPathNames) {
        cases.push_back(withSaverName(d.id, d.name, endsAtStartup(-533)));
    }
    cases.push_back(withSaverName("dotdot", "..", endsAtStartup(-533)));
    cases.push_back(withSaverName("dotdot_sibling", "..\\Coral Reef", endsAtStartup(-533)));
    cases.push_back(withSaverName("empty", "", endsAtStartup(-533)));
    cases.push_back(withSaverName("blank", "   ", endsAtStartup(-533)));
    // The field's 64 characters, with no NUL: the whole name is the saver's.
    cases.push_back(
        withSaverName("field_maximum", "Coral Reef " + std::string(53, 'z'), installs()));
    // Two more characters in the padding after the field: never part of the name.
    HostileCase pastField =
        withSaverName("past_field", "Coral Reef " + std::string(53, 'y'), installs());
    pastField.package.editHeaderBytes = [](MutableHeaderBytes bytes) {
        bytes[70] = '\\';
        bytes[71] = 'x';
    };
    cases.push_back(pastField);
    return cases;
}

// Slot 7, a file for the saver's data folder, extracted at install.
std::vector<HostileCase> entryNameCases() {
    std::vector<HostileCase> cases;
    for (const NamedCase& d : kDeviceNames) {
        cases.push_back(withSlotName(d.id, kSlotExtra7, d.name, failsInstall(-533)));
    }
    cases.push_back(
        withSlotName("stream", kSlotExtra7, "reef-notes.txt:stream", failsInstall(-533)));
    for (const NamedCase& d : kPathNames) {
        cases.push_back(withSlotName(d.id, kSlotExtra7, d.name, failsInstall(-533)));
    }
    cases.push_back(withSlotName("empty", kSlotExtra7, "", failsInstall(-531)));
    cases.push_back(withSlotName("blank", kSlotExtra7, "   ", failsInstall(-533)));
    // The name's length byte at its maximum: the path passes what Windows' ANSI calls take.
    cases.push_back(
        withSlotName("length_maximum", kSlotExtra7, std::string(255, 'n'), failsWithSomeCode()));
    // Bytes past the length byte's count are not part of the name.
    HostileCase pastLength = withSlotName("past_length", kSlotExtra7, "reef-notes.txt", installs());
    pastLength.package.editHeaderBytes = [](MutableHeaderBytes bytes) {
        const std::string tail = "\\..\\..\\..\\nrv-past-length.txt";
        const std::size_t nameEnd = slotOffset(kSlotExtra7) + 1 + std::strlen(kExtraFileName);
        std::copy(tail.begin(), tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(nameEnd));
    };
    cases.push_back(pastLength);
    // The abort clean-up deletes the engine by its name in the system folder: one that climbs
    // to the Windows folder must not take a file there with it.
    HostileCase engine =
        withSlotName("engine_climbing", kSlotEngine, "..\\nrv-victim.scr", failsInstall(-533));
    engine.plants = {{PlantFolder::WindowsDir, "nrv-victim.scr"}};
    cases.push_back(engine);
    return cases;
}

// ".." as the name of every slot the stub reads: those it reads at start-up end it, the others
// fail the install; a quiet run never reads the licence (slot 4), so that one installs.
std::vector<HostileCase> dotDotSlotCases() {
    // installMode 5 shows no preview, so slot 3's name is extracted as it stands.
    HostileCase preview = withSlotName("slot3_preview", kSlotPreview, "..", endsAtStartup(-533));
    preview.package.recipe.installMode = 5;
    return {
        withSlotName("slot1_library", kSlotImplodeLibrary, "..", endsAtStartup(-533)),
        withSlotName("slot2_flash_installer", kSlotFlashInstaller, "..", endsAtStartup(-533)),
        preview,
        // A bitmap preview's extension becomes ".BMP" first: ".." turns into "..BMP", a plain
        // name in the work folder.
        withSlotName("slot3_bitmap_preview", kSlotPreview, "..", installs()),
        withSlotName("slot4_licence", kSlotLicense, "..", installs()),
        withSlotName("slot5_post_install", kSlotPostInstall, "..", endsAtStartup(-533)),
        withSlotName("slot6_engine", kSlotEngine, "..", failsInstall(-533)),
        withSlotName("slot7", kSlotExtra7, "..", failsInstall(-533)),
        withSlotName("slot8_saver_data", kSlotSaverData, "..", endsAtStartup(-533)),
        withSlotName("slot9", kSlotExtra9, "..", failsInstall(-533)),
        withSlotName("slot10", kSlotExtra10, "..", failsInstall(-533)),
    };
}

// Slot 8, the saver data file: its path is composed at start-up and deleted after every
// install attempt, so its name is judged at start-up.
std::vector<HostileCase> saverDataSlotCases() {
    std::vector<HostileCase> cases;
    for (const NamedCase& d : kDeviceNames) {
        cases.push_back(withSlotName(d.id, kSlotSaverData, d.name, endsAtStartup(-533)));
    }
    cases.push_back(withSlotName("stream", kSlotSaverData, "reef.dat:stream", endsAtStartup(-533)));
    HostileCase climbing =
        withSlotName("victim", kSlotSaverData, "..\\..\\..\\..\\victim.txt", endsAtStartup(-533));
    climbing.plants = {{PlantFolder::UserProfile, "victim.txt"}};
    cases.push_back(climbing);
    HostileCase absolute =
        withSlotName("absolute", kSlotSaverData, "C:\\nrv-victim.txt", endsAtStartup(-533));
    absolute.plants = {{PlantFolder::DriveRoot, "nrv-victim.txt"}};
    cases.push_back(absolute);
    cases.push_back(withSlotName("drive_relative", kSlotSaverData, "C:x", endsAtStartup(-533)));
    cases.push_back(
        withSlotName("unc", kSlotSaverData, "\\\\server\\share\\x", endsAtStartup(-533)));
    HostileCase devicePath = withSlotName("device_path", kSlotSaverData,
                                          "\\\\?\\C:\\nrv-victim.txt", endsAtStartup(-533));
    devicePath.plants = {{PlantFolder::DriveRoot, "nrv-victim.txt"}};
    cases.push_back(devicePath);
    cases.push_back(withSlotName("blank", kSlotSaverData, "   ", endsAtStartup(-533)));
    cases.push_back(withSlotName("empty", kSlotSaverData, "", failsWithSomeCode()));
    return cases;
}

// Data file 2 of the saver data file, written at install after data file 1.
std::vector<HostileCase> dataFileNameCases() {
    std::vector<HostileCase> cases;
    for (const NamedCase& d : kDeviceNames) {
        cases.push_back(withDataFileName(d.id, d.name, failsInstall(-533)));
    }
    cases.push_back(withDataFileName("stream", "lagoon.txt:stream", failsInstall(-533)));
    for (const NamedCase& d : kPathNames) {
        cases.push_back(withDataFileName(d.id, d.name, failsInstall(-533)));
    }
    cases.push_back(withDataFileName("dotdot", "..", failsInstall(-533)));
    HostileCase climbing =
        withDataFileName("dotdot_climbing", "..\\..\\nrv-victim.txt", failsInstall(-533));
    climbing.plants = {{PlantFolder::CommonAppData, "nrv-victim.txt"}};
    cases.push_back(climbing);
    cases.push_back(
        withDataFileName("dotdot_after_folder", "scenes\\..\\..\\lagoon.txt", failsInstall(-533)));
    // An empty name makes the record a no-op.
    cases.push_back(withDataFileName("empty", "", installs()));
    cases.push_back(withDataFileName("blank", "   ", failsWithSomeCode()));
    // All 256 characters of the field, no NUL, and two more in the padding after it: the name
    // ends with the field, and its path is longer than Windows' ANSI calls take.
    HostileCase pastField = withDataFileName("past_field", "lagoon.txt", failsWithSomeCode());
    pastField.package.editSaverData = [](std::vector<std::uint8_t>& saverData) {
        setDataFileNameBytes(saverData, 2, std::string(256, 'd') + "xy");
    };
    cases.push_back(pastField);
    return cases;
}

// Data file 2's folder part.
std::vector<HostileCase> dataFileFolderCases() {
    std::vector<HostileCase> cases;
    for (const NamedCase& d : kDeviceNames) {
        cases.push_back(
            withDataFileName(d.id, std::string(d.name) + "\\lagoon.txt", failsInstall(-533)));
    }
    cases.push_back(withDataFileName("stream", "scenes:stream\\lagoon.txt", failsInstall(-533)));
    cases.push_back(withDataFileName("dotdot", "..\\lagoon.txt", failsInstall(-533)));
    return cases;
}

// A saver named like a folder of the Windows folder: an earlier copy of a saver is looked for
// there, and the folder of that name must stay whole.
std::vector<HostileCase> windowsFolderCases() {
    HostileCase fonts = withSaverName("fonts", "Fonts", installs());
    fonts.plants = {{PlantFolder::Fonts, "nrv-sentinel.ttf"}};
    HostileCase system32 = withSaverName("system32", "System32", installs());
    system32.guardedWindowsFolder = "System32";
    HostileCase temp = withSaverName("temp", "Temp", installs());
    temp.plants = {{PlantFolder::WindowsTemp, "nrv-sentinel.tmp"}};
    return {fonts, system32, temp};
}

INSTANTIATE_TEST_SUITE_P(HostileSaverName, HostilePackageRun, ::testing::ValuesIn(saverNameCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HostileEntryName, HostilePackageRun, ::testing::ValuesIn(entryNameCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(HostileDotDotSlot, HostilePackageRun,
                         ::testing::ValuesIn(dotDotSlotCases()), caseName);
INSTANTIATE_TEST_SUITE_P(HostileSaverDataSlot, HostilePackageRun,
                         ::testing::ValuesIn(saverDataSlotCases()), caseName);
INSTANTIATE_TEST_SUITE_P(HostileDataFileName, HostilePackageRun,
                         ::testing::ValuesIn(dataFileNameCases()), caseName);
INSTANTIATE_TEST_SUITE_P(HostileDataFileFolder, HostilePackageRun,
                         ::testing::ValuesIn(dataFileFolderCases()), caseName);
INSTANTIATE_TEST_SUITE_P(HostileWindowsFolder, HostilePackageRun,
                         ::testing::ValuesIn(windowsFolderCases()), caseName);

}  // namespace
}  // namespace e2e
