// Where a signed program keeps its Authenticode signature: the certificate table that data
// directory 4 of the PE optional header names. Unlike every other data directory its address is
// a file offset, not a memory address; the table lies outside the image, at the end of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct CertificateTable {
    bool present = false;  // directory 4 exists and gives a size
    std::uint32_t fileOffset = 0;
    std::uint32_t size = 0;
};

// False with error when the PE headers cannot be read that far; true otherwise, with present
// false for a program that is not signed.
bool findCertificateTable(std::span<const std::uint8_t> image, CertificateTable& table,
                          std::string& error);
