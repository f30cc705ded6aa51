// The uninstall entry: one registry key per saver under the system's list of installed
// programs, naming the saver for display and the engine with "/u" as the command that removes
// it. Written for all users when the registry allows it, else for the current user.
#pragma once

#include <string>

#include "sys/os_identification.h"
#include "sys/result_codes.h"

inline constexpr char kUninstallKeyBase[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr char kDisplayNameValue[] = "DisplayName";
inline constexpr char kUninstallStringValue[] = "UninstallString";

// The key below the root, for the saver name unchanged.
std::string uninstallKeyPath(const std::string& saverName);

// The engine in the system folder with the switch "/u", without quotation marks even when the
// path holds blanks (the engine's uninstall reads its command line that way).
std::string uninstallCommand(const std::string& systemDir, const std::string& saverName);
// The engine's file name that command names: the saver name with ".scr".
std::string engineFileNameOf(const std::string& saverName);

// Windows 95, 98 and ME get the short form of the command, when the system gives one.
bool usesShortUninstallCommand(const WindowsVersionFlags& flags);

// The command to write: shortForm (what GetShortPathNameA made of the whole command) when the
// version uses short forms and shortForm is not empty, else the long command.
std::string uninstallCommandToWrite(const std::string& longCommand,
                                    const WindowsVersionFlags& flags, const std::string& shortForm);

#ifdef _WIN32
#include <windows.h>

// 0, or -2201 when the entry could not be written under HKLM nor under HKCU.
ResultCode registerUninstall(const std::string& systemDir, const std::string& saverName);
// 0 or -2201. The key is created when missing.
ResultCode writeUninstallEntry(const std::string& systemDir, const std::string& saverName,
                               HKEY root);
// 0, or -2202. HKCU is visited only when a removal under HKLM failed; a key that does not
// open under HKLM counts as removed.
ResultCode unregisterUninstall(const std::string& saverName);
// 0 when the key does not open (nothing to remove) or both values and the key went; -2202
// otherwise, with what was deleted staying deleted.
ResultCode removeUninstallEntry(const std::string& saverName, HKEY root);
// Whether root holds the saver's key (read access only).
bool uninstallEntryIn(const std::string& saverName, HKEY root);
#endif
