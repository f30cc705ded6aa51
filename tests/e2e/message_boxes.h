// Reading the installer's message boxes beyond their text: their buttons, and the run's work
// folder that the working copy's file box names (a test learns it there and then checks that
// the run removed it).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The message box's buttons as (id, caption), in the box's order.
std::vector<std::pair<int, std::string>> buttonsOf(HWND box);

// The text, with every character a regular expression gives a meaning escaped.
std::string regexLiteral(const std::string& text);

// The work folder (with its trailing backslash) the working copy's box names, when the box's
// text is exactly "Installation Error: <work folder>temp.dat\r\n\r\nProblem with file <work
// folder>temp.dat. " for a run folder NRX<n> under local application data\Norvale, the same in
// both places; empty otherwise.
std::string workDirOfWorkingCopyBox(const std::string& text);

}  // namespace e2e
