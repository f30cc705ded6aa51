/*
 * Builds the catalogue's install error box and shows it through showMessage.
 */
#include "sys/install_error.h"

#include "sys/message_catalogue.h"

void showInstallError(ResultCode code, const std::string& file) {
    showMessage(installErrorMessage(code, file));
}
