/*
 * Asks FormatMessageA for the system's text of an error number and trims the trailing carriage
 * returns, line feeds and blanks; a failed call reports length 0 and so gives empty text.
 */
#include "sys/system_message.h"

#include <windows.h>

std::string systemMessageText(ResultCode code) {
    char buffer[512] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}
