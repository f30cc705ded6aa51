// What extraction, the saver files and the install sequence report while an install runs, and
// the one question they ask: the status line's text, one progress step, and whether the user
// has asked to cancel. The run passes its own implementation to each call; in quiet mode it
// shows nothing, and tests record the calls.
#pragma once

#include <string>

class InstallProgress {
  public:
    virtual ~InstallProgress() = default;
    virtual void showStatus(const std::string& text) = 0;
    virtual void stepProgress() = 0;
    virtual bool cancelRequested() const = 0;
};
