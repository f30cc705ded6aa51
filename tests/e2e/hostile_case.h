// One hostile package run end to end: the real stub installs it quietly under the launcher
// fixture, and the prefix is compared before and after. A case names the code the installer
// must end with and where it must stop, and every difference the run leaves outside what it
// owns (tests/e2e/run_ownership.h) fails the case with its path.
//
// The tables of cases live in the hostile_*_test.cpp files, one field of the package each;
// each case is one test, so one faulty run cannot take the others' time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/hostile_package.h"

namespace e2e {

// Where a run must end.
enum class Stage {
    Startup,  // a start-up failure: the start-up's closing message shows the code
    Install,  // a failed install: no start-up message, and the install's work undone
    Done,     // installed, without a single message box
    Unsure,   // failed somehow, with a nonzero code no rule fixes
};

struct Expectation {
    std::int32_t code = 0;  // not checked for Unsure
    Stage stage = Stage::Done;
};

inline Expectation endsAtStartup(std::int32_t code) {
    return {code, Stage::Startup};
}
inline Expectation failsInstall(std::int32_t code) {
    return {code, Stage::Install};
}
inline Expectation installs() {
    return {0, Stage::Done};
}
inline Expectation failsWithSomeCode() {
    return {0, Stage::Unsure};
}

// A file a case puts where a hostile name points, which the run must leave as it is.
enum class PlantFolder { UserProfile, WindowsDir, DriveRoot, CommonAppData, Fonts, WindowsTemp };
struct Plant {
    PlantFolder folder;
    std::string name;
};

struct HostileCase {
    std::string id;  // the test's name: letters, digits and "_"
    HostilePackage package;
    Expectation expected;
    std::vector<Plant> plants;
    // A folder of the Windows folder kept from a faulty deletion (FolderDeletionGuard).
    std::string guardedWindowsFolder;
};

// The test's name for a case, and what GoogleTest prints of it.
std::string caseName(const ::testing::TestParamInfo<HostileCase>& info);
void PrintTo(const HostileCase& c, std::ostream* out);

class HostilePackageRun : public ::testing::TestWithParam<HostileCase> {};

// Builders for the tables: a recipe's valid package with one field changed.
HostileCase withSaverName(std::string id, std::string name, Expectation expected);
HostileCase withSlotName(std::string id, int slot, std::string name, Expectation expected);
HostileCase withSlotKind(std::string id, int slot, std::int32_t kind, Expectation expected);
// Data file 2 of the recipe's three ("scenes\lagoon.txt"), renamed.
HostileCase withDataFileName(std::string id, std::string name, Expectation expected);

}  // namespace e2e
