/*
 * Turns an InstallerRecipe into a complete installer file for the end-to-end tests. manifestOf
 * fills the manifest's flags and slots from the recipe: the implode library, an optional Flash
 * installer, preview, licence, post-install file, engine, extra files and saver data.
 * writeInstaller hands that manifest and the stub's bytes to buildInstaller and writes the result
 * into the temporary folder. The name helpers are used both here and by tests checking installed
 * files, so slot names and expected paths agree. Build failures are reported through gtest EXPECTs
 * rather than stopping the test, so callers still get a path or bytes back.
 */
#include "tests/e2e/test_installer.h"

#include <gtest/gtest.h>

#include "tests/fixtures/ui_robot.h"

namespace e2e {
namespace {

// Forces uncompressed storage with no further options; slots given {} leave the storage choice
// unset.
const StorageChoice kStored{Storage::Stored, std::nullopt, std::nullopt};

std::vector<std::uint8_t> textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string asset(const std::string& name) {
    return robot::windowsPathOf(std::string(NRV_E2E_ASSETS) + "/" + name);
}

// Bytes that implode well, so the data file is imploded.
std::vector<std::uint8_t> repeatedLines(std::size_t size) {
    std::string text;
    while (text.size() < size) text += "Blue tang, clownfish and a sea turtle drift by.\r\n";
    text.resize(size);
    return textBytes(text);
}

}  // namespace

std::string stubPath() {
    return robot::windowsPathOf(NRV_INSTALLER_STUB);
}

std::vector<std::uint8_t> stubBytes() {
    return readBytes(NRV_INSTALLER_STUB);
}

std::vector<std::uint8_t> implodeLibraryBytes() {
    return readBytes(NRV_IMPBORL_DLL);
}

std::vector<std::uint8_t> smallMovie(std::uint8_t swfVersion) {
    constexpr std::uint32_t kLength = 40;
    // An uncompressed SWF header ("FWS" plus the version byte), followed by a 4-byte file length.
    std::vector<std::uint8_t> movie = {'F', 'W', 'S', swfVersion};
    // Little-endian length: 40 is written as 0x28, 0, 0, 0, so the 8 header bytes are followed by
    // 32 filler bytes.
    for (int i = 0; i < 4; ++i) movie.push_back(static_cast<std::uint8_t>(kLength >> (8 * i)));
    std::uint32_t x = 12345;
    while (movie.size() < kLength) {
        // A fixed seed and linear congruential step make the filler the same on every run.
        x = x * 1103515245u + 12345u;
        // (x >> 16) % 11 lies in 0..10, so each filler byte is one of the letters 'A' to 'K'.
        movie.push_back(static_cast<std::uint8_t>((x >> 16) % 11 + 'A'));
    }
    return movie;
}

std::vector<DataFileInput> defaultDataFiles() {
    std::vector<DataFileInput> files;
    files.push_back({"fish.txt", repeatedLines(6000), false});
    files.push_back({"scenes\\lagoon.txt", textBytes("A quiet lagoon at dawn.\r\n"), false});
    files.push_back({"scenes\\reef.jpg", readBytes(asset("preview.jpg")), false});
    return files;
}

std::string engineNameOf(const InstallerRecipe& recipe) {
    return recipe.saverName + ".scr";
}

std::string licenseNameOf(const InstallerRecipe& recipe) {
    // Every value other than PlainText, None included, gives the RTF name.
    return recipe.license == LicenseFile::PlainText ? "licence.txt" : "licence.rtf";
}

std::string previewNameOf(const InstallerRecipe& recipe) {
    switch (recipe.preview) {
        case PreviewFile::Jpeg:
            return "preview.jpg";
        case PreviewFile::Movie:
            return "installer.swf";
        // Bitmap, Empty and None all map to the bitmap name.
        default:
            return "preview.bmp";
    }
}

std::vector<std::uint8_t> saverDataOf(const InstallerRecipe& recipe) {
    // A raw file skips the builder entirely, so damaged saver data reaches the package unchanged.
    if (recipe.rawSaverData) return *recipe.rawSaverData;
    SaverDataInput input;
    input.settings = textBytes("CORAL-REEF-SETTINGS");
    // resize pads the settings text with zero bytes, or cuts it, to exactly one record.
    input.settings.resize(kSaverDataRecordSize);
    // An empty list means the defaults, so zero data files can only be had through rawSaverData.
    input.files = recipe.dataFiles.empty() ? defaultDataFiles() : recipe.dataFiles;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(buildSaverDataFile(input, bytes, error)) << error;
    return bytes;
}

Manifest manifestOf(const InstallerRecipe& recipe) {
    Manifest m;
    m.installMode = recipe.installMode;
    // This flag must agree with whether the licence slot below is filled.
    m.hasLicense = recipe.license == LicenseFile::None ? 0 : 1;
    m.hasPostInstallFile = recipe.postInstallFile ? 1 : 0;
    m.offerControlPanel = recipe.offerControlPanel ? 1 : 0;
    m.saverName = recipe.saverName;
    m.slots[kSlotImplodeLibrary] =
        SlotInput{"impborl.dat", kKindLibrary, implodeLibraryBytes(), kStored};
    // The Flash slot and its version are set only when a name is given.
    if (recipe.flashInstallerName) {
        m.carriesFlashInstaller = 1;
        m.flashAXInstallerVersion = recipe.flashAXInstallerVersion;
        m.slots[kSlotFlashInstaller] = SlotInput{
            *recipe.flashInstallerName, kKindFlashOrVendor, recipe.flashInstallerBytes, {}};
    }
    switch (recipe.preview) {
        case PreviewFile::Bitmap:
            m.slots[kSlotPreview] =
                SlotInput{previewNameOf(recipe), kKindWorkDir, readBytes(asset("preview.bmp")), {}};
            break;
        case PreviewFile::Jpeg:
            m.slots[kSlotPreview] = SlotInput{previewNameOf(recipe), kKindWorkDir,
                                              readBytes(asset("preview.jpg")), kStored};
            break;
        case PreviewFile::Empty:
            // An empty file is always imploded: a stored entry of 0 bytes cannot be extracted.
            m.slots[kSlotPreview] = SlotInput{previewNameOf(recipe), kKindWorkDir, {}, {}};
            break;
        case PreviewFile::Movie:
            m.slots[kSlotPreview] =
                SlotInput{previewNameOf(recipe), kKindWorkDir, recipe.movie, kStored};
            break;
        case PreviewFile::None:
            break;
    }
    if (recipe.license != LicenseFile::None) {
        m.slots[kSlotLicense] = SlotInput{
            licenseNameOf(recipe), kKindWorkDir, readBytes(asset(licenseNameOf(recipe))), {}};
    }
    if (recipe.postInstallFile) {
        m.slots[kSlotPostInstall] = SlotInput{kPostInstallName,
                                              kKindWorkDir,
                                              textBytes("Thank you for installing Coral Reef.\r\n"),
                                              {}};
    }
    // The engine is 20000 bytes of repeated text placed in the system folder, enough for the
    // install to copy but not a runnable program.
    m.slots[kSlotEngine] = SlotInput{engineNameOf(recipe), kKindSystem, repeatedLines(20000), {}};
    m.slots[kSlotExtra7] =
        SlotInput{kExtraFileName, kKindSaverData, textBytes("Notes on the reef.\r\n"), {}};
    m.slots[kSlotSaverData] = SlotInput{kSaverDataName, kKindWorkDir, saverDataOf(recipe), {}};
    // Every install-time slot must be filled, or the install fails with -531.
    m.slots[kSlotExtra9] = SlotInput{
        kCreditsFileName, kKindSaverData, textBytes("Photographs: the reef team.\r\n"), {}};
    m.slots[kSlotExtra10] =
        SlotInput{kLogoFileName, kKindSaverData, readBytes(asset("preview.jpg")), kStored};
    return m;
}

std::string writeInstaller(const InstallerRecipe& recipe, const std::string& fileName) {
    BuildOptions options;
    options.checkPackage = false;  // tests also make packages the tool would refuse
    std::vector<std::uint8_t> installer;
    std::string error;
    EXPECT_TRUE(buildInstaller(manifestOf(recipe), stubBytes(), installer, error, options))
        << error;
    // Any earlier file under the same name in the temporary folder is replaced by writeBytes.
    const std::string path = tempFolder() + fileName;
    writeBytes(path, installer);
    return path;
}

}  // namespace e2e
