// The substitute Flash Player the end-to-end tests put into the prefix: its control, registered
// for as long as a test needs it, and its installer, which a package may carry.
#pragma once

#include <string>

namespace e2e {

// The substitute Flash control registered for as long as the object lives (with the version
// resource 10.0.12.36, so the file probe finds version 10 without creating a control).
class RegisteredFlashPlayer {
  public:
    RegisteredFlashPlayer();
    ~RegisteredFlashPlayer();
    RegisteredFlashPlayer(const RegisteredFlashPlayer&) = delete;
    RegisteredFlashPlayer& operator=(const RegisteredFlashPlayer&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// The Windows paths of the substitute Flash programs.
std::string fakeFlashControlPath();
std::string fakeFlashInstallerPath();

}  // namespace e2e
