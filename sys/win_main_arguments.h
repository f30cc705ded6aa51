// What a windowed program's WinMain receives, worked out from what Windows hands every process.
// The i686 installer starts in its own entry point (sys/gui_program_start.cpp) rather than in
// the C runtime's, and gives WinMain the same arguments the runtime would.
#pragma once

// The command line after the program's name and the blanks that follow it. The name ends at
// the first blank outside double quotes, so "C:\Program Files\x.exe" /q and
// C:\"Program Files"\x.exe /q both give "/q". A blank is any character up to and including the
// space; characters above 127 belong to the name, whatever the code page.
const char* commandLineAfterProgramName(const char* commandLine);
