// The implode library for slot 1 when the manifest names none: the project's own impborl.dll,
// built from codec/ for the same machine as the stub. It is looked for beside the stub that is
// packed, so a 32-bit stub gets the 32-bit library and a 64-bit stub the 64-bit one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tool/package_builder.h"

// Where the library is looked for, in this order: impborl.dll in the stub's own folder (a folder
// that ships the two together), then the build tree's layout, STUB/../../codec/impborl.dll
// (build/win32/app/installer_stub.exe beside build/win32/codec/impborl.dll).
std::vector<std::filesystem::path> implodeLibraryPlaces(const std::filesystem::path& stub);

// Fills slot 1 with the first library found at implodeLibraryPlaces(stub), stored as
// "impborl.dat", kind 4, when the manifest leaves slot 1 empty; a filled slot 1 stays as it is.
// False, with an error that names the places and what to do, when none is there or it cannot
// be read.
bool addDefaultImplodeLibrary(Manifest& manifest, const std::filesystem::path& stub,
                              std::string& error);
