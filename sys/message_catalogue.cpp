/*
 * Turns result codes and the names a box mentions into complete message requests, each with its
 * kind, buttons and text. The switch-based builders give chosen codes their own text and every
 * other code a generic one. Nothing is shown here: the requests go to showMessage. Hexadecimal is
 * formatted by hand so that printf's formatter stays out of the program.
 */
#include "sys/message_catalogue.h"

#include <cstdint>

namespace {

// Eight upper-case hexadecimal digits, as "%08X" gives them. Written out because the
// printf family would bring mingw's own formatter (some 27 KB) into the stub.
std::string eightHexDigits(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Fills from the last digit backwards, four bits at a time; 0x1A gives "0000001A", and since a
    // uint32 has exactly eight hex digits none are lost.
    for (int at = 7; at >= 0; --at, value >>= 4) text[at] = kDigits[value & 0xF];
    return text;
}

}  // namespace

// Every text starts with the prefix; all but kErrSaverInUse then name the file and leave a blank
// line.
std::string installErrorText(ResultCode code, const std::string& file) {
    const std::string prefix = "Installation Error: ";
    switch (code) {
        // 5 is the Windows access-denied number, hence the text about account privileges.
        case 5:
            return prefix + file + "\r\n\r\n" +
                   "Insufficient user account privileges.\r\n\r\nThe current user account has "
                   "insufficient privileges to install screen savers. Please contact your system "
                   "administrator for help in performing this installation.";
        // The file argument is ignored for this code.
        case kErrSaverInUse:
            return prefix +
                   "Screen saver cannot be replaced.\r\n\r\nPlease close the screen saver control "
                   "panel and try again. If the install fails again, you may have insufficient "
                   "privileges to install screen savers. Please contact your system administrator "
                   "for assistance.";
        case kErrWorkingCopy:
            return prefix + file + "\r\n\r\n" +
                   "Please retry installation. If this message appears again, the installation "
                   "cannot be completed because your user account has limited installation "
                   "privileges." +
                   " To complete this installation, login with administrative privileges and "
                   "rerun this installer.";
        // For example, code 2 and file "a.scr" give "Installation Error: a.scr", a blank line,
        // then "Problem with file a.scr. ".
        default:
            return prefix + file + "\r\n\r\n" + "Problem with file " + file + ". ";
    }
}

MessageRequest installErrorMessage(ResultCode code, const std::string& file) {
    return {MessageKind::Error, MessageButtons::Abort, installErrorText(code, file)};
}

// Only kErrFlashUpdateFailed and kErrFlashPlayerNeeded get an OK button; every other code gets
// Abort.
MessageRequest startupErrorMessage(ResultCode code) {
    // A std::string, so that + can join it to the literal texts.
    const std::string url = kFlashPlayerDownloadUrl;
    switch (code) {
        case kErrFlashInstallerIncompatible:
            return {MessageKind::Error, MessageButtons::Abort,
                    "This screen saver is not compatible with Windows NT."};
        case kErrFlashUpdateFailed:
            return {MessageKind::Error, MessageButtons::Ok,
                    "Adobe Flash Player Installation Failed.\r\n\r\n"
                    "This screen saver requires the Adobe Flash Player. Please download and "
                    "install the latest Adobe Flash Player for Internet Explorer from " +
                        url + " then retry this installation."};
        case kErrFlashPlayerNeeded:
            return {MessageKind::Information, MessageButtons::Ok,
                    "This screen saver requires the latest Adobe Flash Player for Internet "
                    "Explorer.\r\n\r\nPlease download the free player from " +
                        url + " and retry this installation."};
        // The code is shown in decimal after the brand prefix: 12 gives "Installer file is
        // corrupted. " then the prefix and "12. ".
        default:
            return {MessageKind::Error, MessageButtons::Abort,
                    "Installer file is corrupted. " + std::string(kBrandErrorPrefix) +
                        std::to_string(code) + ". "};
    }
}

// An Information box, yet Abort is the only button.
MessageRequest saverDataFileInUseMessage() {
    return {MessageKind::Information, MessageButtons::Abort,
            std::string(kBrandErrorPrefix) + "Screen saver data file already in use."};
}

// The code is shown as a bare decimal number, with no system text.
MessageRequest saverDataFileOpeningMessage(const std::string& path, ResultCode code) {
    return {MessageKind::Error, MessageButtons::Abort,
            "Problem opening screen saver data file.\r\n\r\nFile: " + path + "\r\n\r\n" +
                std::to_string(code)};
}

MessageRequest saverDataFileReadingMessage(const std::string& systemText) {
    return {
        MessageKind::Error, MessageButtons::Abort,
        std::string(kBrandErrorPrefix) + "Problem reading screen saver data file. " + systemText};
}

MessageRequest fileClosingMessage(const std::string& path, const std::string& systemText) {
    return {MessageKind::Error, MessageButtons::Abort,
            "Problem closing file.\r\n\r\nFile: " + path + "\r\n" + systemText};
}

MessageRequest corruptFileMessage() {
    return {MessageKind::Error, MessageButtons::Abort, "CorruptFile: "};
}

MessageRequest zipErrorMessage(const std::string& systemText) {
    return {MessageKind::Error, MessageButtons::Abort,
            std::string("Zip Error: Problem expanding data in memory. ") + "\r\n\r\n" + systemText};
}

// The question is appended with no separator, so it has to begin with its own space, as
// kOverwriteQuestion does; unshown, the box answers Cancel.
MessageRequest overwriteQuestionMessage(const std::string& saverName, const std::string& question) {
    return {MessageKind::Confirmation, MessageButtons::OkCancel, saverName + question};
}

// Unshown, the box answers No.
MessageRequest controlPanelOfferMessage() {
    return {MessageKind::Confirmation, MessageButtons::YesNo,
            "The installation of the screen saver was successful.\r\n\r\nWould you like to open "
            "the screen saver control panel?"};
}

// Only the actual value is formatted, as eight upper-case hex digits: 0x1234 gives "00001234".
MessageRequest crc32TableMessage(std::uint32_t actual) {
    return {MessageKind::Plain, MessageButtons::Ok,
            "CRC32 Table CRC32 is " + eightHexDigits(actual) + ", expecting $6FCF9E13"};
}
