/*
 * Checks, without a registry, the strings an uninstall entry is built from: the key path, the
 * display name and the command. It also checks which command text is chosen for each Windows
 * version flag. The key and command take the saver name as given, while the display name gains the
 * " Screen Saver" ending when the name lacks it. The system directory must end in a backslash
 * because the command joins it straight onto the name.
 */
#include "sys/uninstall_registration.h"

#include <gtest/gtest.h>

#include "sys/saver_naming.h"

namespace {

TEST(UninstallEntry, KeyDisplayNameAndCommand) {
    const struct {
        const char* name;
        const char* systemDir;
        const char* key;
        const char* displayName;
        const char* command;
    } cases[] = {
        {"Aquarium Screen Saver", "D:\\WINDOWS\\system32\\",
         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Aquarium Screen Saver",
         "Aquarium Screen Saver", "D:\\WINDOWS\\system32\\Aquarium Screen Saver.scr /u"},
        {"Aquarium", "C:\\WINDOWS\\SYSTEM\\",
         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Aquarium",
         "Aquarium Screen Saver", "C:\\WINDOWS\\SYSTEM\\Aquarium.scr /u"},
    };
    // The second case shows the split: "Aquarium" keeps its bare name in the key and the command,
    // but shows as "Aquarium Screen Saver".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uninstallKeyPath(c.name), c.key);
        EXPECT_EQ(makeSaverDisplayName(c.name), c.displayName);
        EXPECT_EQ(uninstallCommand(c.systemDir, c.name), c.command);
    }
}

TEST(UninstallEntry, ShortFormOnlyOnWindows9xAndOnlyWhenTheSystemGivesOne) {
    const std::string longCommand = "C:\\WINDOWS\\SYSTEM\\Aquarium Screen Saver.scr /u";
    const std::string shortForm = "C:\\WINDOWS\\SYSTEM\\AQUARI~1.SCR /u";
    WindowsVersionFlags none, w95, w98, me, nt, w2000, xp;
    w95.windows95 = 1;
    w98.windows98 = 1;
    me.windowsMe = 1;
    nt.windowsNt = 1;
    w2000.windows2000 = 1;
    xp.windowsXp = 1;
    const struct {
        const char* system;
        WindowsVersionFlags flags;
        std::string shortForm;
        std::string written;
    } cases[] = {
        {"95", w95, shortForm, shortForm},    {"98", w98, shortForm, shortForm},
        {"ME", me, shortForm, shortForm},     {"98, nothing returned", w98, "", longCommand},
        {"NT 4", nt, shortForm, longCommand}, {"2000", w2000, shortForm, longCommand},
        {"XP", xp, shortForm, longCommand},   {"newer (no flag)", none, shortForm, longCommand},
    };
    // The short form replaces the long command only under the 95, 98 and ME flags, and only when
    // it is non-empty. The "nothing returned" row gives "" on 98 and gets the long command back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(uninstallCommandToWrite(longCommand, c.flags, c.shortForm), c.written);
    }
    // The predicate alone is checked for one 9x flag set and one NT flag set.
    EXPECT_TRUE(usesShortUninstallCommand(me));
    EXPECT_FALSE(usesShortUninstallCommand(nt));
}

}  // namespace
