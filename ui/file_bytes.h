// A whole file in memory, for the controls that load one (picture, rich-text viewer).
#pragma once

#include <string>
#include <vector>

#include "sys/result_codes.h"

// kOk, or the file's I/O error number (the operating system's for a file that cannot be
// opened). A file too large for this process's memory is refused with kErrNoMemory.
ResultCode readFileBytes(const std::string& path, std::vector<unsigned char>& bytes);
