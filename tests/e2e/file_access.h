// Files and folders as the end-to-end tests read, write and look for them: whole files as bytes
// or lines, and whether a path is there (any kind, a file, a folder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// The Windows temporary folder, with its trailing backslash.
std::string tempFolder();

bool pathExists(const std::string& path);  // a file or a folder
bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

std::vector<std::uint8_t> readBytes(const std::string& path);
// The whole file, byte for byte, as a string.
std::string readText(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::string> readLines(const std::string& path);
// The lines of a log written with Windows line ends, without the carriage returns.
std::vector<std::string> readLogLines(const std::string& path);

}  // namespace e2e
