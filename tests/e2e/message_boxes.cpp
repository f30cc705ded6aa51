/*
 * Inspects the installer's message boxes: buttonsOf lists a box's buttons, and
 * workDirOfWorkingCopyBox matches a box's text against an exact pattern to take out the run's work
 * folder.
 */
#include "tests/e2e/message_boxes.h"

#include <regex>

#include "tests/e2e/prefix_folders.h"
#include "tests/fixtures/ui_robot.h"

namespace e2e {

std::vector<std::pair<int, std::string>> buttonsOf(HWND box) {
    std::vector<std::pair<int, std::string>> list;
    for (const robot::ButtonInfo& b : robot::buttons(box)) list.emplace_back(b.id, b.caption);
    return list;
}

std::string regexLiteral(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) result += '\\';
        result += c;
    }
    return result;
}

std::string workDirOfWorkingCopyBox(const std::string& text) {
    // The local app data path is escaped so that its backslashes and dots match literally; the \1
    // backreference requires both mentions of the folder to be identical.
    const std::regex expected("Installation Error: (" + regexLiteral(localAppDataDir()) +
                              "Norvale\\\\NRX[0-9]+\\\\)temp\\.dat\r\n\r\n"
                              "Problem with file \\1temp\\.dat\\. ");
    std::smatch match;
    if (!std::regex_match(text, match, expected)) return {};
    return match[1];
}

}  // namespace e2e
