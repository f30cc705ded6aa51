/*
 * Maps a message request's kind to a caption and icon, and its button set to the buttons, left to
 * right, with the ids they return and the id that Escape answers.
 */
#include "ui/message_box_look.h"

MessageBoxLook messageBoxLook(const MessageRequest& request, const std::string& applicationTitle) {
    MessageBoxLook look;
    switch (request.kind) {
        case MessageKind::Plain:
            // Only a plain box takes the application's title; the other kinds use a fixed word.
            look.caption = applicationTitle;
            look.icon = MessageIcon::None;
            break;
        case MessageKind::Error:
            look.caption = "Error";
            look.icon = MessageIcon::Error;
            break;
        case MessageKind::Information:
            look.caption = "Information";
            look.icon = MessageIcon::Information;
            break;
        case MessageKind::Confirmation:
            look.caption = "Confirm";
            look.icon = MessageIcon::Question;
            break;
    }
    switch (request.buttons) {
        case MessageButtons::Abort:
            // escapeId stays 0 here, so Escape and the close box do nothing.
            look.buttons = {{kIdAbort, "&Abort"}};
            break;
        case MessageButtons::Ok:
            look.buttons = {{kIdOk, "OK"}};
            look.escapeId = kIdOk;
            break;
        case MessageButtons::OkCancel:
            look.buttons = {{kIdOk, "OK"}, {kIdCancel, "Cancel"}};
            look.escapeId = kIdCancel;
            break;
        case MessageButtons::YesNo:
            // Like a lone Abort, Yes/No leaves escapeId at 0, so the question must be answered
            // with a button.
            look.buttons = {{kIdYes, "&Yes"}, {kIdNo, "&No"}};
            break;
    }
    return look;
}
