/*
 * Builds the uninstall key path, the engine file name and the command text from the saver name
 * without calling Windows, and picks the long or short command to write.
 */
#include "sys/uninstall_registration.h"

std::string uninstallKeyPath(const std::string& saverName) {
    return kUninstallKeyBase + saverName;
}

std::string uninstallCommand(const std::string& systemDir, const std::string& saverName) {
    // For systemDir "C:\Windows\System32\" and name "Aqua" this gives
    // "C:\Windows\System32\Aqua.scr /u".
    return systemDir + engineFileNameOf(saverName) + " /u";
}

std::string engineFileNameOf(const std::string& saverName) {
    return saverName + ".scr";
}

bool usesShortUninstallCommand(const WindowsVersionFlags& flags) {
    return flags.windows95 != 0 || flags.windows98 != 0 || flags.windowsMe != 0;
}

std::string uninstallCommandToWrite(const std::string& longCommand,
                                    const WindowsVersionFlags& flags,
                                    const std::string& shortForm) {
    // The long command also stands when the short form came back empty, as it does when
    // GetShortPathNameA gave nothing.
    return usesShortUninstallCommand(flags) && !shortForm.empty() ? shortForm : longCommand;
}
