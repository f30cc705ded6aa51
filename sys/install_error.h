// The one error box for a failing file during extraction and installation.
#pragma once

#include <string>

#include "sys/result_codes.h"

// Shows the catalogue's install error for the code and the file (path, folder, or the code in
// decimal) as an error box with the single button Abort.
void showInstallError(ResultCode code, const std::string& file);
