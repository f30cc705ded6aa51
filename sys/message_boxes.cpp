#include "sys/message_boxes.h"

namespace {
MessagePresenter currentPresenter = nullptr;
}  // namespace

int unshownBoxAnswer(MessageButtons buttons) {
    // By MessageButtons: Abort, Ok, OkCancel, YesNo.
    static const unsigned char kAnswers[] = {kIdAbort, kIdOk, kIdCancel, kIdNo};
    return kAnswers[static_cast<int>(buttons)];
}

int showMessage(const MessageRequest& request) {
    return currentPresenter ? currentPresenter(request) : unshownBoxAnswer(request.buttons);
}

MessagePresenter setMessagePresenter(MessagePresenter presenter) {
    MessagePresenter previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}
