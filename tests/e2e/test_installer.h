// Installers for the end-to-end tests, made with the authoring tool's library from the real
// stub: a recipe with the defaults of a complete, valid package (the implode library, a bitmap
// preview, an RTF licence, an engine, an extra file, a saver data file with data files in a
// sub-folder, imploded and stored), which each test changes where its case differs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/file_access.h"
#include "tool/package_builder.h"

namespace e2e {

enum class PreviewFile { Bitmap, Jpeg, Empty, Movie, None };
enum class LicenseFile { Rtf, PlainText, None };

struct InstallerRecipe {
    std::string saverName = "Coral Reef";
    std::uint8_t installMode = kInstallModeBitmap;
    PreviewFile preview = PreviewFile::Bitmap;
    LicenseFile license = LicenseFile::Rtf;
    bool postInstallFile = false;
    bool offerControlPanel = true;
    // The saver data file: settings record, then data files; empty names are skipped.
    std::vector<DataFileInput> dataFiles;
    // A raw saver data file in place of the built one (for damaged ones).
    std::optional<std::vector<std::uint8_t>> rawSaverData;
    // The preview movie's bytes when preview is Movie.
    std::vector<std::uint8_t> movie;
    // Slot 2: a Flash Player installer under this name, when set.
    std::optional<std::string> flashInstallerName;
    std::vector<std::uint8_t> flashInstallerBytes;
    std::uint8_t flashAXInstallerVersion = 0;
};

// The default data files: two texts (one in a sub-folder) and a picture.
std::vector<DataFileInput> defaultDataFiles();
// The engine's file name: the saver name with ".scr", as the uninstall entry expects it.
std::string engineNameOf(const InstallerRecipe& recipe);
// The licence's, the preview's and the post-install file's names in the package.
std::string licenseNameOf(const InstallerRecipe& recipe);
std::string previewNameOf(const InstallerRecipe& recipe);
inline constexpr char kPostInstallName[] = "readme.txt";
inline constexpr char kExtraFileName[] = "reef-notes.txt";      // slot 7
inline constexpr char kCreditsFileName[] = "reef-credits.txt";  // slot 9
inline constexpr char kLogoFileName[] = "reef-logo.jpg";        // slot 10
inline constexpr char kSaverDataName[] = "reef.dat";

Manifest manifestOf(const InstallerRecipe& recipe);
// The saver data file the recipe's package carries in slot 8.
std::vector<std::uint8_t> saverDataOf(const InstallerRecipe& recipe);

// Writes the installer into the Windows temporary folder under fileName; returns its path.
std::string writeInstaller(const InstallerRecipe& recipe, const std::string& fileName);

// A small uncompressed movie of this SWF version, for a recipe's Flash preview.
std::vector<std::uint8_t> smallMovie(std::uint8_t swfVersion);

// The shipping stub and the implode library the installers are made of; the stub's Windows path.
std::string stubPath();
std::vector<std::uint8_t> stubBytes();
std::vector<std::uint8_t> implodeLibraryBytes();

}  // namespace e2e
