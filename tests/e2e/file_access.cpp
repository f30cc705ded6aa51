/*
 * Thin wrappers over Win32 attribute lookups and standard file streams for the end-to-end tests.
 * None reports an error: a failed read yields an empty result, and writeBytes returns nothing to
 * check.
 */
#include "tests/e2e/file_access.h"

#include <windows.h>

#include <fstream>
#include <iterator>

namespace e2e {

std::string tempFolder() {
    // Zeroed so that a failed GetTempPathA leaves an empty string to return.
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    return path;
}

bool pathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool fileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector, since the failed stream's iterator
    // already equals the end.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk when
    // the call returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> readLogLines(const std::string& path) {
    std::vector<std::string> lines = readLines(path);
    for (std::string& line : lines) {
        // Empty lines are kept as they are.
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return lines;
}

}  // namespace e2e
