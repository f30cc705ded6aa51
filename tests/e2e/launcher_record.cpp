/*
 * Builds the lines a launcher record is expected to hold, and reads or strips the sender field
 * that differs from run to run, so that a test can compare a record with the output of recordOf.
 */
#include "tests/e2e/launcher_record.h"

namespace e2e {
namespace {

std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, high nibble first; for example, "A" followed by
    // a NUL gives "4100".
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

}  // namespace

std::string noticeLine(const std::string& text) {
    // The NUL is appended so that cbData counts it: "ab" gives cbData=3 and bytes=616200.
    const std::string data = text + '\0';
    return "copydata dwData=0 cbData=" + std::to_string(data.size()) + " bytes=" + hexOf(data);
}

std::vector<std::string> recordOf(const std::vector<std::string>& notices) {
    std::vector<std::string> lines;
    for (const std::string& notice : notices) lines.push_back(noticeLine(notice));
    lines.push_back(kCloseLine);
    lines.push_back("exit 0");
    return lines;
}

std::string withoutSender(const std::string& line) {
    const std::size_t from = line.find("sender=");
    const std::size_t to = line.find(' ', from);
    if (from == std::string::npos || to == std::string::npos) return line;
    // Cuts from "sender=" through the space after it: "copydata sender=42 dwData=0" becomes
    // "copydata dwData=0".
    return line.substr(0, from) + line.substr(to + 1);
}

std::string senderOf(const std::string& line) {
    // Skips the seven characters of "sender=" and reads up to the next space: "copydata sender=42
    // dwData=0" gives "42".
    const std::size_t from = line.find("sender=") + 7;
    return line.substr(from, line.find(' ', from) - from);
}

}  // namespace e2e
