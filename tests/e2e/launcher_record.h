// What the launcher fixture records, line by line: a notice's line, the notices the installer
// sends, the close message, and a sender field to take out or read.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The notices' texts, without their terminating NUL.
inline constexpr char kReadHeader[] = "read installer heard file";
inline constexpr char kOpenPanel[] = "openScreenSaverControlPanel";
// The activation notice: the engine's name and one NUL are its text.
inline std::string makeActiveNotice(const std::string& engine) {
    return "makeActiveSaver-" + engine + std::string(1, '\0');
}
// The close message the installer sends its launcher at the end of a run that read its header.
inline constexpr char kCloseLine[] = "close msg=1281 wParam=0 lParam=0";

// A notice's record line as the launcher fixture writes it, less the sender: the text with
// its terminating NUL counted in cbData.
std::string noticeLine(const std::string& text);
// The lines a successful run records for these notices, with the close message and exit code 0
// at the end.
std::vector<std::string> recordOf(const std::vector<std::string>& notices);
// "copydata sender=<n> ..." without the sender, which differs from run to run.
std::string withoutSender(const std::string& line);
std::string senderOf(const std::string& line);

}  // namespace e2e
