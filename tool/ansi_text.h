// Texts in a package are single bytes in the ANSI code page; the tool takes UTF-8 and writes
// Windows-1252, the code page of the systems the installer is made for.
#pragma once

#include <string>
#include <string_view>

// False when the text is not valid UTF-8 or holds a character Windows-1252 lacks.
bool utf8ToWindows1252(std::string_view utf8, std::string& ansi);

// One code point as UTF-8.
void appendUtf8(std::string& out, char32_t code);

// For showing package texts; bytes Windows-1252 leaves undefined become U+FFFD.
std::string windows1252ToUtf8(std::string_view ansi);

// A..Z to a..z, every other byte as it is: Windows compares file names without case, and the
// tool compares them as the stub's folders would.
std::string lowerAscii(std::string_view text);
