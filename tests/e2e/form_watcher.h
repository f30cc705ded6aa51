// The installer form's status line and progress bar, watched while an install runs, so a test
// can check what was shown and in which order.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

// Notes every change of the status line's text and the progress bar's position, from a
// thread of its own, as someone watching the screen would.
class FormWatcher {
  public:
    FormWatcher() = default;
    ~FormWatcher() { stop(); }
    FormWatcher(const FormWatcher&) = delete;
    FormWatcher& operator=(const FormWatcher&) = delete;

    // Returns once both the text and the position were read a first time.
    void start(HWND status, HWND progress);
    void stop();
    // The texts the status line showed, each change once, in their order.
    std::vector<std::string> texts() const;
    // The positions the progress bar took, each change once, in their order.
    std::vector<int> positions() const;
    // The positions while the status line showed this text.
    std::vector<int> positionsWhile(const std::string& text) const;

  private:
    void watchText();
    void watchPosition();

    HWND status_ = nullptr;
    HWND progress_ = nullptr;
    std::atomic<bool> running_{false};
    std::thread textThread_;
    std::thread positionThread_;
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::pair<std::string, int>> positions_;
};

}  // namespace e2e
