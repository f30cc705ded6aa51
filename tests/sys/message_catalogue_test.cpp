/*
 * Tests startupErrorMessage, which turns a result code into a box of a given kind with its buttons
 * and text, and the two confirmation messages. Three codes have their own box. Every other code,
 * whether negative, a Windows number or the smallest int, gives a corrupted-installer error that
 * shows the number.
 */
#include "sys/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The box expected for one code.
struct StartupCase {
    ResultCode code;
    MessageKind kind;
    MessageButtons buttons;
    std::string text;
};

// Only -455, -416 and -402 have their own text. The rest check that the fallback really covers
// everything else.
const StartupCase kCases[] = {
    {-455, MessageKind::Error, MessageButtons::Abort,
     "This screen saver is not compatible with Windows NT."},
    {-416, MessageKind::Error, MessageButtons::Ok,
     "Adobe Flash Player Installation Failed.\r\n\r\nThis screen saver requires the Adobe Flash "
     "Player. Please download and install the latest Adobe Flash Player for Internet Explorer "
     "from http://www.adobe.com/go/getflashplayer then retry this installation."},
    {-402, MessageKind::Information, MessageButtons::Ok,
     "This screen saver requires the latest Adobe Flash Player for Internet Explorer.\r\n\r\n"
     "Please download the free player from http://www.adobe.com/go/getflashplayer and retry "
     "this installation."},
    // Every other code, positive Windows and file I/O numbers included, is "corrupted".
    {-31, MessageKind::Error, MessageButtons::Abort,
     "Installer file is corrupted. Norvale Error: -31. "},
    {5, MessageKind::Error, MessageButtons::Abort,
     "Installer file is corrupted. Norvale Error: 5. "},
    {100, MessageKind::Error, MessageButtons::Abort,
     "Installer file is corrupted. Norvale Error: 100. "},
    {-523, MessageKind::Error, MessageButtons::Abort,
     "Installer file is corrupted. Norvale Error: -523. "},
    {-401, MessageKind::Error, MessageButtons::Abort,
     "Installer file is corrupted. Norvale Error: -401. "},
    {-2147483647 - 1, MessageKind::Error, MessageButtons::Abort,
     "Installer file is corrupted. Norvale Error: -2147483648. "},
};

TEST(StartupErrorMessage, EveryCodeGetsItsBox) {
    for (const StartupCase& c : kCases) {
        SCOPED_TRACE(c.code);
        const MessageRequest request = startupErrorMessage(c.code);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.buttons, c.buttons);
        EXPECT_EQ(request.text, c.text);
    }
}

TEST(ConfirmationMessages, OverwriteQuestionAndControlPanelOffer) {
    // The saver's name comes first, and the box asks with OK and Cancel, so accepting it answers
    // kIdOk.
    const MessageRequest overwrite = overwriteQuestionMessage("Aquarium", kOverwriteQuestion);
    EXPECT_EQ(overwrite.text, "Aquarium screen saver already exists. Overwrite?");
    EXPECT_EQ(overwrite.kind, MessageKind::Confirmation);
    EXPECT_EQ(overwrite.buttons, MessageButtons::OkCancel);

    // The offer after a successful install asks with Yes and No instead.
    const MessageRequest offer = controlPanelOfferMessage();
    EXPECT_EQ(offer.text,
              "The installation of the screen saver was successful.\r\n\r\nWould you like to "
              "open the screen saver control panel?");
    EXPECT_EQ(offer.kind, MessageKind::Confirmation);
    EXPECT_EQ(offer.buttons, MessageButtons::YesNo);
}

}  // namespace
