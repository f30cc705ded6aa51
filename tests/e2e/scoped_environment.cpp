/*
 * Saves the variable's value, sets the new one, and on destruction restores the saved value or
 * deletes the variable.
 */
#include "tests/e2e/scoped_environment.h"

#include <windows.h>

namespace e2e {

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    char buffer[4096];
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // An absent or empty value, or one of 4096 characters or more, is not saved.
    if (length > 0 && length < sizeof buffer) previous_ = std::string(buffer, length);
    SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    SetEnvironmentVariableA(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

}  // namespace e2e
