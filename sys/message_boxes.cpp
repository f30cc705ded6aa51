/*
 * Every box goes through one file-level presenter pointer; with none installed, showMessage shows
 * nothing and returns the declining or single-button answer.
 */
#include "sys/message_boxes.h"

namespace {
MessagePresenter currentPresenter = nullptr;
}  // namespace

int unshownBoxAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Abort:
            return kIdAbort;
        case MessageButtons::Ok:
            return kIdOk;
        case MessageButtons::OkCancel:
            return kIdCancel;
        case MessageButtons::YesNo:
            return kIdNo;
    }
    // Reached only by a value outside the four buttons, which is then treated as declined.
    return kIdCancel;
}

int showMessage(const MessageRequest& request) {
    return currentPresenter ? currentPresenter(request) : unshownBoxAnswer(request.buttons);
}

// Handing back the old presenter lets a test restore it afterwards.
MessagePresenter setMessagePresenter(MessagePresenter presenter) {
    MessagePresenter previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}
