#include "tests/e2e/form_watcher.h"

#include <commctrl.h>

namespace e2e {

void FormWatcher::start(HWND status, HWND progress) {
    stop();
    status_ = status;
    progress_ = progress;
    texts_.clear();
    positions_.clear();
    running_ = true;
    textThread_ = std::thread([this] { watchText(); });
    positionThread_ = std::thread([this] { watchPosition(); });
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!texts_.empty() && !positions_.empty()) return;
        }
        Sleep(10);
    }
}

void FormWatcher::stop() {
    running_ = false;
    if (textThread_.joinable()) textThread_.join();
    if (positionThread_.joinable()) positionThread_.join();
}

// The text of another process's window comes from the window manager's copy, without a
// message: it is read even while the installer handles none, so a glance every millisecond
// sees all but the briefest texts.
void FormWatcher::watchText() {
    while (running_ && IsWindow(status_)) {
        char text[512] = {};
        GetWindowTextA(status_, text, sizeof text);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (texts_.empty() || texts_.back() != text) texts_.push_back(text);
        }
        Sleep(1);
    }
}

// The position is answered only where the installer handles messages (its pauses); the text
// shown at that moment goes with it.
void FormWatcher::watchPosition() {
    while (running_ && IsWindow(progress_)) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(progress_, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 20, &answer)) {
            continue;
        }
        char text[512] = {};
        GetWindowTextA(status_, text, sizeof text);
        const int position = static_cast<int>(answer);
        std::lock_guard<std::mutex> lock(mutex_);
        if (positions_.empty() || positions_.back().first != text ||
            positions_.back().second != position) {
            positions_.emplace_back(text, position);
        }
    }
}

std::vector<std::string> FormWatcher::texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::vector<int> FormWatcher::positions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> positions;
    for (const auto& [text, position] : positions_) {
        if (positions.empty() || positions.back() != position) positions.push_back(position);
    }
    return positions;
}

std::vector<int> FormWatcher::positionsWhile(const std::string& shown) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> positions;
    for (const auto& [text, position] : positions_) {
        if (text != shown) continue;
        if (positions.empty() || positions.back() != position) positions.push_back(position);
    }
    return positions;
}

}  // namespace e2e
