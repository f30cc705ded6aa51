// The rule that decides which differences a run may leave: it must let the run's own places
// through and nothing beside them, however close a name comes.
#include "tests/e2e/run_ownership.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// The fields follow OwnedPlaces' order: local data, vendor, 32-bit system, native system, Startup.
// Each ends with a backslash because the rules append names directly to them.
const OwnedPlaces kPlaces = {
    "C:\\users\\u\\AppData\\Local\\",
    "C:\\ProgramData\\Norvale\\",
    "C:\\windows\\syswow64\\",
    "C:\\windows\\system32\\",
    "C:\\users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\",
};
// kInstalled claims the saver "Coral Reef" and its engine file; kNothing has both names empty, the
// claim of a run that must not install.
const RunClaim kInstalled = {"Coral Reef", "Coral Reef.scr"};
const RunClaim kNothing = {};

// The trailing backslash lets the saver's name be appended directly to form its entry.
constexpr char kUninstall32[] =
    "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A path ending in a backslash is a folder, as the snapshot names folders. The remaining fields
// stay value-initialised.
PrefixChange file(ChangeKind kind, const std::string& path) {
    const bool folder = !path.empty() && path.back() == '\\';
    return {kind, ChangeArea::File, path, {}, folder, {}};
}

PrefixChange key(ChangeKind kind, const std::string& path) {
    return {kind, ChangeArea::Key, path, {}, false, {}};
}

// The path is the key holding the value, and the name is the value's own name.
PrefixChange value(ChangeKind kind, const std::string& path, const std::string& name) {
    return {kind, ChangeArea::Value, path, name, false, {}};
}

// The claim is held by reference. Every case refers to the namespace-level kInstalled or kNothing,
// which outlive the loop.
struct Case {
    const char* what;
    PrefixChange change;
    const RunClaim& claim;
    bool owned;
};

// Each rule is paired with near misses. "Coral Reef 2" and "Coral Reef.scr" begin with the saver's
// name but lack the backslash after it. A work folder below the local vendor folder is not the
// folder itself, and a removed vendor folder is not an addition. The 64-bit HKLM view and the bare
// Uninstall key fall outside the claimed entry.
TEST(HostileRunOwnership, OwnsItsPlacesAndNothingBeside) {
    const std::string startup = kPlaces.startupDir;
    const Case cases[] = {
        {"the vendor folder, added", file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\"),
         kNothing, true},
        {"the vendor folder, removed", file(ChangeKind::Removed, "C:\\ProgramData\\Norvale\\"),
         kNothing, false},
        {"a file in the vendor folder",
         file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\stray.txt"), kInstalled, false},
        {"the work folders' home, added",
         file(ChangeKind::Added, "C:\\users\\u\\AppData\\Local\\Norvale\\"), kNothing, true},
        {"a work folder left behind",
         file(ChangeKind::Added, "C:\\users\\u\\AppData\\Local\\Norvale\\NRX1\\"), kInstalled,
         false},
        {"a data file", file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\Coral Reef\\a\\b.jpg"),
         kInstalled, true},
        {"the data folder in other letter case",
         file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\coral reef\\"), kInstalled, true},
        {"a data file of a run that installs nothing",
         file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\Coral Reef\\fish.txt"), kNothing,
         false},
        {"a sibling whose name begins with the saver's",
         file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\Coral Reef 2\\"), kInstalled, false},
        {"the saver's name with .scr in the vendor folder",
         file(ChangeKind::Added, "C:\\ProgramData\\Norvale\\Coral Reef.scr"), kInstalled, false},
        {"the engine, 32-bit system folder",
         file(ChangeKind::Added, "C:\\windows\\syswow64\\Coral Reef.scr"), kInstalled, true},
        {"the engine, native system folder",
         file(ChangeKind::Changed, "C:\\windows\\system32\\Coral Reef.scr"), kInstalled, true},
        {"the engine of a run that installs nothing",
         file(ChangeKind::Added, "C:\\windows\\system32\\Coral Reef.scr"), kNothing, false},
        {"the engine's name in the Windows folder",
         file(ChangeKind::Added, "C:\\windows\\Coral Reef.scr"), kInstalled, false},
        {"a folder named like the engine",
         file(ChangeKind::Added, "C:\\windows\\system32\\Coral Reef.scr\\"), kInstalled, false},
        {"a start-up shortcut, removed", file(ChangeKind::Removed, startup + "2891336453.lnk"),
         kNothing, true},
        {"a start-up shortcut, added", file(ChangeKind::Added, startup + "2891336453.lnk"),
         kNothing, false},
        {"a shortcut below the Startup folder, removed",
         file(ChangeKind::Removed, startup + "sub\\1.lnk"), kNothing, false},
        {"another file of the Startup folder, removed",
         file(ChangeKind::Removed, startup + "notes.txt"), kNothing, false},
        {"the uninstall entry, 32-bit view",
         key(ChangeKind::Added, kUninstall32 + std::string("Coral Reef")), kInstalled, true},
        {"a value of the uninstall entry",
         value(ChangeKind::Added, kUninstall32 + std::string("Coral Reef"), "DisplayName"),
         kInstalled, true},
        {"the uninstall entry, 64-bit view",
         key(ChangeKind::Added,
             "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Coral Reef"),
         kInstalled, false},
        {"the uninstall entry for the current user",
         key(ChangeKind::Added,
             "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Coral Reef"),
         kInstalled, true},
        {"a sibling entry", key(ChangeKind::Added, kUninstall32 + std::string("Coral Reef 2")),
         kInstalled, false},
        {"a value of the Uninstall key itself",
         value(ChangeKind::Changed,
               "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall", ""),
         kInstalled, false},
        {"the uninstall entry of a run that installs nothing",
         key(ChangeKind::Added, kUninstall32 + std::string("Coral Reef")), kNothing, false},
    };
    // The case's description travels with each failure, since one test holds every rule.
    for (const Case& c : cases) {
        EXPECT_EQ(ownedByRun(c.change, kPlaces, c.claim), c.owned) << c.what;
    }
}

}  // namespace
}  // namespace e2e
