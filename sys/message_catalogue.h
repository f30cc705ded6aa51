// The one catalogue of the installer's message boxes: every box's kind, buttons and text, built
// from a result code and what the box names. Showing a box is showMessage's job; the texts here
// are plain and tested natively.
#pragma once

#include <cstdint>
#include <string>

#include "sys/message_boxes.h"
#include "sys/result_codes.h"

// Where the Flash Player can be downloaded; named in the messages that ask for it.
inline constexpr char kFlashPlayerDownloadUrl[] = "http://www.adobe.com/go/getflashplayer";
inline constexpr char kBrandErrorPrefix[] = "Norvale Error: ";

// The one error box for a failing file during extraction and installation: the text for a
// code and the file (path, folder, or the code in decimal) concerned, with the single button
// Abort.
std::string installErrorText(ResultCode code, const std::string& file);
MessageRequest installErrorMessage(ResultCode code, const std::string& file);

// The box for a nonzero final start-up code: kind, buttons and text.
MessageRequest startupErrorMessage(ResultCode code);

// The saver data file's boxes. systemText is the operating system's message for the number.
MessageRequest saverDataFileInUseMessage();
MessageRequest saverDataFileOpeningMessage(const std::string& path, ResultCode code);
MessageRequest saverDataFileReadingMessage(const std::string& systemText);
MessageRequest fileClosingMessage(const std::string& path, const std::string& systemText);

// A preview picture that cannot be decoded; the form goes on without it.
MessageRequest corruptFileMessage();

// The implode library's box when an explode cannot even start.
MessageRequest zipErrorMessage(const std::string& systemText);

// The question put after the saver's name when an earlier copy of the saver exists.
inline constexpr char kOverwriteQuestion[] = " screen saver already exists. Overwrite?";
// OK or Cancel: the saver's name immediately followed by the question.
MessageRequest overwriteQuestionMessage(const std::string& saverName, const std::string& question);

// Yes or No after a successful install: open the screen saver control panel?
MessageRequest controlPanelOfferMessage();

// The CRC table's self-check, for a table whose CRC is `actual`.
MessageRequest crc32TableMessage(std::uint32_t actual);
