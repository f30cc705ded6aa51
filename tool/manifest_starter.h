// `saverpack init`: a commented starter manifest for the files an author has in a folder. The
// choice (which file fills which slot, which installMode the preview asks for) is a plain
// function over the folder's listing; listing the folder is the only file system work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The name init gives the manifest, and the one the tool's documentation uses.
inline constexpr char kStarterManifestName[] = "saver.toml";
// The saver data file's stored name in a starter manifest (slot 8, the work folder).
inline constexpr char kStarterSaverDataName[] = "saverdata.dat";

// One thing directly inside the author's folder. Names are UTF-8.
struct FolderEntry {
    std::string name;
    bool isFolder = false;
    std::uintmax_t size = 0;
};

// What the starter manifest fills; an empty string leaves that part out.
struct StarterChoice {
    std::string saverName;           // the engine's name without ".scr", else the folder's name
    std::string engine;              // slot 6: the first ".scr"
    std::string preview;             // slot 3: ".bmp", ".jpg"/".jpeg" or ".swf"; "preview.*" first
    std::uint8_t installMode = 0;    // 1 bitmap, 8 JPEG, 2 Flash movie, 0 no preview
    std::string licence;             // slot 4: ".rtf" or ".txt" named licence*, license* or eula*
    std::string postInstall;         // slot 5: a file named readme* or postinstall*
    std::string dataFolder;          // slot 8's folder: "data", else the only sub-folder
    std::string settings;            // slot 8's settings: "settings.bin" of 1240 bytes
    std::vector<std::string> notes;  // what the author still has to decide, one line each
};

StarterChoice chooseStarter(const std::vector<FolderEntry>& entries, const std::string& folderName);

// The manifest text for the choice, in the format of sample/sample.toml, with comments.
std::string starterManifestText(const StarterChoice& choice);

// The entries directly inside folder, in byte order of their names.
bool listFolder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries,
                std::string& error);

enum class StarterOutcome {
    Written,
    AlreadyThere,  // folder already holds saver.toml, which is left as it is
    FileError,     // folder could not be listed or the manifest not written
};

// Lists folder, chooses and writes folder/saver.toml, never over an existing file. choice gets
// what was chosen (its notes for the author); error the reason for AlreadyThere or FileError.
StarterOutcome writeStarterManifest(const std::filesystem::path& folder, StarterChoice& choice,
                                    std::string& error);
