// An environment variable set for the programs a test starts, and restored when the test is done:
// the substitutes read their instructions from the environment they inherit.
#pragma once

#include <optional>
#include <string>

namespace e2e {

class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace e2e
