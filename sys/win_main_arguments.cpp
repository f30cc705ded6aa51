/*
 * Finds where a command line's arguments begin by walking past the program name, toggling a quoted
 * state at each double quote, and then past the blanks after it.
 */
#include "sys/win_main_arguments.h"

namespace {
bool isBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}
}  // namespace

const char* commandLineAfterProgramName(const char* commandLine) {
    const char* at = commandLine;
    bool quoted = false;
    // An unmatched quote keeps quoted set to the end, so the whole rest of the line counts as the
    // name and the result is empty.
    while (*at != '\0' && (quoted || !isBlank(*at))) {
        if (*at == '"') quoted = !quoted;
        ++at;
    }
    while (isBlank(*at)) ++at;
    return at;
}
