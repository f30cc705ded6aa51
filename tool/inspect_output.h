// What `saverpack inspect` prints: for a person, or as JSON.
#pragma once

#include <string>

#include "tool/installer_reader.h"

std::string describeInstaller(const InstallerView& view);

// One line each, without the line break, as inspect and verify print them:
// "checksum: CRC-32C 0x1A2B3C4D over 40960 bytes, matches" and
// "signature: none" or "signature: certificate table at 45056 (1480 bytes), the only bytes
// after the package".
std::string checksumLine(const InstallerView& view);
std::string signatureLine(const InstallerView& view);

// A package text (ANSI) for a terminal: UTF-8, with control bytes shown as \xNN, so that a
// hostile name neither cuts the output short (NUL) nor drives the terminal (ESC).
std::string printableText(std::string_view ansi);
std::string installerJson(const InstallerView& view);
