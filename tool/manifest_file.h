// Reading a manifest file (TOML) into a Manifest: the header fields, and per slot the file, its
// stored name, kind and storage. Slot 8 may instead name a folder of data files, from which the
// saver data file is built. Paths are relative to the manifest's folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tool/file_bytes.h"
#include "tool/package_builder.h"
#include "tool/saver_data_builder.h"

// How the reader gets the files and folders a manifest names: from the file system, unless a
// caller (the fuzzer) keeps every input away from the disk.
struct ManifestFileAccess {
    bool (*readFile)(const std::filesystem::path&, std::vector<std::uint8_t>&,
                     std::string&) = readFileBytes;
    bool (*readFolder)(const std::filesystem::path&, std::vector<DataFileInput>&,
                       std::string&) = readDataFolder;
};

bool loadManifest(const std::filesystem::path& path, Manifest& manifest, std::string& error,
                  const std::function<void(const std::string&)>& progress = {});

// The same from text already in memory; baseFolder resolves the relative paths.
bool parseManifest(std::string_view text, const std::filesystem::path& baseFolder,
                   Manifest& manifest, std::string& error,
                   const std::function<void(const std::string&)>& progress = {},
                   const ManifestFileAccess& access = {});
