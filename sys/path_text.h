// Text rules for Windows paths, kept apart from the calls that act on them so that they run
// and are tested on any host. Paths use "\" and may carry a drive ("C:").
#pragma once

#include <string>

// The folder part of a path: everything up to and including the last "\" or ":"; empty when
// the path has neither.
std::string folderPartOf(const std::string& path);

// The folder that holds a folder: one trailing "\" dropped, then its folder part. For a path
// that has no parent ("", "Q:", "\") the result is the path itself or a text no longer than
// it, never a longer one, so that a climb towards the root always ends.
std::string parentFolderOf(const std::string& folder);

// The extension of the last path component with its dot, lower-cased by the ASCII rule
// (".scr" for "C:\x\Saver.SCR"); empty when the name has no dot.
std::string lowerCaseExtension(const std::string& path);

// The folder with a trailing "\", added only when it has none ("C:" becomes "C:\"): how every
// folder value ends, so that a path is the folder followed by a name.
std::string withTrailingBackslash(const std::string& folder);

// The path without one trailing "\" (for calls such as RemoveDirectoryA on a link).
std::string withoutTrailingBackslash(const std::string& path);

// A name Windows does not take as a file of its own, whatever folder it is put in. A colon
// anywhere addresses a stream ("x.txt:s") or a drive. Windows reads CON, PRN, AUX, NUL, COM1 to
// COM9 and LPT1 to LPT9 as devices in any letter case, also with an extension ("nul.txt") and
// with blanks before the dot or dots and blanks at the end ("LPT9 .log", "con."), since it drops
// those; it counts the superscripts 1, 2 and 3 (Windows-1252 0xB9, 0xB2, 0xB3) as digits there.
// "COM0", "COM10", "LPT", "CONSOLE" are plain names. Microsoft: "Naming Files, Paths, and
// Namespaces". One part of a path: a caller splits a path at its separators first.
bool isDeviceOrStreamName(const std::string& part);
