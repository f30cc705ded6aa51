/*
 * Checks how commandLineAfterProgramName splits a raw command line. The program name ends at the
 * first blank or tab outside double quotes, and a quote may open mid-name. The blanks after the
 * name are skipped and trailing blanks are kept, while an unclosed quote, a missing blank, or
 * empty or all-blank input gives "".
 */
#include "sys/win_main_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WinMainArguments, TheCommandLineAfterTheProgramName) {
    const struct {
        const char* commandLine;
        const char* after;
    } cases[] = {
        {"setup.exe /q", "/q"},
        {"setup.exe", ""},
        {"", ""},
        {"\"C:\\Program Files\\setup.exe\" /q /l=5", "/q /l=5"},
        {"C:\\\"Program Files\"\\setup.exe /q", "/q"},
        {"\"C:\\a b\\setup.exe\"/q", ""},  // the name runs on to a blank outside quotes
        {"\"C:\\a b\\setup.exe", ""},      // an open quote takes the rest
        {"setup.exe \t  /q  ", "/q  "},
        {"setup.exe\t/q", "/q"},
        {"C:\\T\xC3\xABst\\setup.exe /q", "/q"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(commandLineAfterProgramName(c.commandLine)), c.after)
            << c.commandLine;
    }
}

}  // namespace
