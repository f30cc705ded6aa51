// Installers built from the shipping stub, read back by Windows itself: the version numbers and
// texts through GetFileVersionInfo and VerQueryValue (what Explorer's Details tab shows), and the
// icon through ExtractIcon (what Explorer draws for the file), drawn and looked at.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tool/package_builder.h"

namespace {

// A path that cannot be opened gives an empty vector, since both iterators then start at end of
// stream.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends value lowest byte first.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 4-bit icon image of size x size pixels, every pixel palette colour 9 (pure red), opaque.
std::vector<std::uint8_t> redImage(int size) {
    std::vector<std::uint8_t> image;
    // A 40-byte bitmap info header, then a 16-entry palette, the colour pixels and the mask.
    put32(image, 40);
    put32(image, static_cast<std::uint32_t>(size));
    put32(image, static_cast<std::uint32_t>(2 * size));  // colour and mask
    image.insert(image.end(), {1, 0, 4, 0});             // planes, bits per pixel
    // Compression, image size, both resolutions and both colour counts are all zero.
    for (int i = 0; i < 6; ++i) put32(image, 0);
    // Entries are stored blue, green, red, reserved, so 0x00FF0000 written lowest byte first puts
    // FF in the red byte.
    for (int i = 0; i < 16; ++i) put32(image, i == 9 ? 0x00FF0000u : 0x00000000u);
    // Rows are padded to 4 bytes. At 4 bits per pixel a 32-pixel row is 16 bytes and a 16-pixel
    // row is 8. The 1-bit mask rows of 4 and 2 bytes both round up to 4.
    const int colourRow = ((size / 2) + 3) / 4 * 4, maskRow = ((size / 8) + 3) / 4 * 4;
    for (int y = 0; y < size; ++y) {
        // 0x99 puts index 9 in both halves of a byte, two pixels at once; any padding stays 0.
        for (int x = 0; x < colourRow; ++x) image.push_back(x < size / 2 ? 0x99 : 0);
    }
    image.insert(image.end(), static_cast<std::size_t>(maskRow * size), 0);  // all opaque
    return image;
}

std::vector<std::uint8_t> redIcon() {
    const auto large = redImage(32), small = redImage(16);
    // Icon directory header: reserved 0, type 1 for icons, and two images.
    std::vector<std::uint8_t> file = {0, 0, 1, 0, 2, 0};
    // Image data begins after the 6-byte header and two 16-byte entries: 6 + 32 = 38.
    std::uint32_t offset = 6 + 2 * 16;
    for (const auto* image : {&large, &small}) {
        const auto size = static_cast<std::uint8_t>(image == &large ? 32 : 16);
        // Width, height, 16 colours, reserved, one plane and 4 bits per pixel, followed by the
        // image size and offset.
        file.insert(file.end(), {size, size, 16, 0, 1, 0, 4, 0});
        put32(file, static_cast<std::uint32_t>(image->size()));
        put32(file, offset);
        // The large image takes 40 + 64 + 32 * 16 + 4 * 32 = 744 bytes, so the small one starts at
        // 38 + 744 = 782.
        offset += static_cast<std::uint32_t>(image->size());
    }
    file.insert(file.end(), large.begin(), large.end());
    file.insert(file.end(), small.begin(), small.end());
    return file;
}

// A quiet package: the stub, the implode library, an engine and a saver data file.
Manifest testManifest() {
    Manifest manifest;
    manifest.installMode = 4;
    manifest.saverName = "Red Shift";
    manifest.slots[kSlotImplodeLibrary] =
        SlotInput{"impborl.dat", 4, fileBytes(NRV_IMPBORL_DLL), {}};
    // Slot 6 holds just the two bytes MZ under an engine's name.
    manifest.slots[6] = SlotInput{"redshift.scr", 2, {'M', 'Z'}, {}};
    SaverDataInput data;
    std::vector<std::uint8_t> dataFile;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // on failure the manifest is still returned.
    EXPECT_TRUE(buildSaverDataFile(data, dataFile, error)) << error;
    manifest.slots[kSlotSaverData] = SlotInput{"redshift.dat", 7, dataFile, {}};
    return manifest;
}

std::wstring writeInstaller(const Manifest& manifest, const wchar_t* name) {
    const std::vector<std::uint8_t> stub = fileBytes(NRV_INSTALLER_STUB);
    EXPECT_FALSE(stub.empty()) << "missing artefact " << NRV_INSTALLER_STUB;
    std::vector<std::uint8_t> installer;
    std::string error;
    EXPECT_TRUE(buildInstaller(manifest, stub, installer, error)) << error;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name;
    // out closes when the function returns, so the file is complete before Windows reads it.
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(installer.data()),
              static_cast<std::streamsize>(installer.size()));
    return path;
}

// Holds the version resource as GetFileVersionInfoW returns it; it is empty if the file has none
// or the read fails.
struct VersionBlock {
    std::vector<std::uint8_t> bytes;

    explicit VersionBlock(const std::wstring& path) {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
        bytes.resize(size);
        if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, bytes.data())) bytes.clear();
    }

    std::wstring text(const wchar_t* key) {
        void* value = nullptr;
        UINT length = 0;
        // Strings are looked up only in the 040904B0 string table.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
        if (bytes.empty() ||
            !VerQueryValueW(bytes.data(), query.c_str(), &value, &length) || value == nullptr) {
            // "(none)" lets a test compare a missing value like any other text.
            return L"(none)";
        }
        return std::wstring(static_cast<const wchar_t*>(value));
    }

    VS_FIXEDFILEINFO fixed() {
        void* value = nullptr;
        UINT length = 0;
        VS_FIXEDFILEINFO info{};
        // The root query gives the fixed part; a result of any other size leaves every field zero.
        if (!bytes.empty() && VerQueryValueW(bytes.data(), L"\\", &value, &length) &&
            length == sizeof info) {
            info = *static_cast<const VS_FIXEDFILEINFO*>(value);
        }
        return info;
    }
};

// The colour at the middle of the file's first icon, drawn 32x32 on white.
COLORREF iconMiddle(const std::wstring& path) {
    // With index -1, ExtractIconW returns the number of icons, so this expects exactly one.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(ExtractIconW(GetModuleHandleW(nullptr), path.c_str(),
                                                      static_cast<UINT>(-1))),
              1u)
        << "icons in the file";
    HICON icon = ExtractIconW(GetModuleHandleW(nullptr), path.c_str(), 0);
    EXPECT_NE(icon, nullptr);
    if (icon == nullptr) return CLR_INVALID;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen rather than the memory DC, so it has the screen's colour
    // depth instead of one bit.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 32, 32};
    // A white background keeps a transparent middle from being mistaken for the icon's colour.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    const COLORREF middle = GetPixel(dc, 16, 16);
    // The old object is put back first, because a bitmap still selected into a DC must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    return middle;
}

TEST(InstallerResourcesUnderWindows, VersionAndIconAreTheAuthors) {
    Manifest manifest = testManifest();
    manifest.installer.iconFile = "red.ico";
    manifest.installer.iconBytes = redIcon();
    // Each part takes 16 bits: 3 and 1 form dwFileVersionMS, and 4 and 1592 form dwFileVersionLS.
    manifest.installer.version = "3.1.4.1592";
    manifest.installer.productName = "Red Shift Deluxe";
    manifest.installer.company = "Doppler & Sons";
    // Given as UTF-8 bytes C2 A9, it must read back as the single character U+00A9.
    manifest.installer.copyright = "\xC2\xA9 2026 Doppler & Sons";
    const std::wstring path = writeInstaller(manifest, L"nrv-red-shift-setup.exe");

    VersionBlock version(path);
    ASSERT_FALSE(version.bytes.empty()) << "GetFileVersionInfo found no version information";
    const VS_FIXEDFILEINFO fixed = version.fixed();
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00030001u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00040638u);  // 4, 1592
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00030001u);
    EXPECT_EQ(version.text(L"ProductName"), L"Red Shift Deluxe");
    // The description is built from the saver name plus " Setup", not from the product name.
    EXPECT_EQ(version.text(L"FileDescription"), L"Red Shift Setup");
    EXPECT_EQ(version.text(L"CompanyName"), L"Doppler & Sons");
    EXPECT_EQ(version.text(L"LegalCopyright"), L"\u00A9 2026 Doppler & Sons");
    EXPECT_EQ(version.text(L"FileVersion"), L"3.1.4.1592");
    EXPECT_EQ(version.text(L"ProductVersion"), L"3.1.4.1592");

    // The given icon replaces the stub's, so its middle draws as pure red.
    EXPECT_EQ(iconMiddle(path), RGB(255, 0, 0));
    DeleteFileW(path.c_str());
}

TEST(InstallerResourcesUnderWindows, WithoutFieldsTheDefaultsAndTheStubsIcon) {
    const std::wstring path = writeInstaller(testManifest(), L"nrv-red-shift-plain.exe");
    VersionBlock version(path);
    ASSERT_FALSE(version.bytes.empty()) << "GetFileVersionInfo found no version information";
    // With no version given, the file version is 1.0.0.0.
    EXPECT_EQ(version.fixed().dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(version.fixed().dwFileVersionLS, 0u);
    // With no product name given, the saver name is used.
    EXPECT_EQ(version.text(L"ProductName"), L"Red Shift");
    EXPECT_EQ(version.text(L"FileDescription"), L"Red Shift Setup");
    // With no company given, no CompanyName string is written at all.
    EXPECT_EQ(version.text(L"CompanyName"), L"(none)");
    // The stub's own icon: a monitor whose screen is dark blue in the middle.
    EXPECT_EQ(iconMiddle(path), RGB(0, 0, 128));
    DeleteFileW(path.c_str());
}

}  // namespace
