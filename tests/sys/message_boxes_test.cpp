#include "sys/message_boxes.h"

#include <gtest/gtest.h>

namespace {

// A box nobody saw gives no consent: a question is declined; a lone button is that button.
// showMessage without a presenter answers the same.
TEST(MessageBoxes, ABoxNobodySawDeclinesItsQuestion) {
    const struct {
        MessageButtons buttons;
        int answer;
    } cases[] = {
        {MessageButtons::Abort, kIdAbort},
        {MessageButtons::Ok, kIdOk},
        {MessageButtons::OkCancel, kIdCancel},
        {MessageButtons::YesNo, kIdNo},
    };
    const MessagePresenter previous = setMessagePresenter(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        EXPECT_EQ(unshownBoxAnswer(c.buttons), c.answer);
        EXPECT_EQ(showMessage({MessageKind::Confirmation, c.buttons, "Overwrite?"}), c.answer);
    }
    setMessagePresenter(previous);
}

}  // namespace
