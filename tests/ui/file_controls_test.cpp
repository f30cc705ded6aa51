// The two controls that show a file the package carries, created in-process under Wine: the
// licence viewer streams its file into RichEdit and holds none of it itself, the picture
// refuses a file above its size limit before reading it.
#include <windows.h>

#include <psapi.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/sys/temp_folder.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/file_kinds.h"

namespace {

constexpr std::int64_t kMiB = 1024 * 1024;

// Writes head, then filler repeated (the last one cut short) up to size bytes in all, then
// tail.
std::string writeLargeFile(const std::string& path, const std::string& head,
                           const std::string& filler, std::int64_t size, const std::string& tail) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD done = 0;
    WriteFile(h, head.data(), static_cast<DWORD>(head.size()), &done, nullptr);
    std::string block;
    while (block.size() < kMiB + filler.size()) block += filler;
    std::int64_t left = size - static_cast<std::int64_t>(head.size());
    for (std::size_t at = 0; left > 0; at = (at + kMiB) % filler.size()) {
        const DWORD count = static_cast<DWORD>(left < kMiB ? left : kMiB);
        WriteFile(h, block.data() + at, count, &done, nullptr);
        left -= count;
    }
    WriteFile(h, tail.data(), static_cast<DWORD>(tail.size()), &done, nullptr);
    CloseHandle(h);
    return path;
}

// The most memory the process has had in use so far.
std::int64_t peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return static_cast<std::int64_t>(counters.PeakWorkingSetSize);
}

class FileControls : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        ASSERT_TRUE(application_.initialize(GetModuleHandleA(nullptr)));
        WNDCLASSA parentClass = {};
        parentClass.lpfnWndProc = DefWindowProcA;
        parentClass.hInstance = GetModuleHandleA(nullptr);
        parentClass.lpszClassName = "NrvFileControlsTest";
        RegisterClassA(&parentClass);
        parent_ = CreateWindowExA(0, parentClass.lpszClassName, "", WS_POPUP, 0, 0, 500, 500,
                                  nullptr, nullptr, parentClass.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_TRUE(viewer_.create(parent_, {{0, 0, 480, 103}}));
        ASSERT_TRUE(picture_.create(parent_, {{0, 110, 480, 270}}));
    }
    void TearDown() override {
        DestroyWindow(parent_);  // and the controls with it
        OleUninitialize();
    }

    std::string shownText() const {
        GETTEXTLENGTHEX length = {GTL_USECRLF | GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
        const LRESULT count =
            SendMessageA(viewer_.hwnd(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
        std::string text(static_cast<std::size_t>(count) + 1, '\0');
        GETTEXTEX get = {};
        get.cb = static_cast<DWORD>(text.size());
        get.flags = GT_USECRLF;  // paragraph ends as the file has them
        get.codepage = CP_ACP;
        const LRESULT got =
            SendMessageA(viewer_.hwnd(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                         reinterpret_cast<LPARAM>(&text[0]));
        text.resize(static_cast<std::size_t>(got));
        return text;
    }
    bool boldAt(int position) const {
        SendMessageA(viewer_.hwnd(), EM_SETSEL, position, position + 1);
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        SendMessageA(viewer_.hwnd(), EM_GETCHARFORMAT, SCF_SELECTION,
                     reinterpret_cast<LPARAM>(&format));
        return (format.dwEffects & CFE_BOLD) != 0;
    }

    TempFolder folder_;
    Application application_;  // every window of the layer reaches it
    HWND parent_ = nullptr;
    RichTextViewer viewer_;
    Picture picture_;
};

TEST_F(FileControls, TheLicenceIsShownAsRtfOnlyWhenItBeginsAsRtf) {
    const struct {
        const char* what;
        std::string content;
        std::string shown;
    } cases[] = {
        {"rtf", "{\\rtf1\\ansi {\\b Bold} plain}", "Bold plain"},
        {"rtf signature only", "{\\rtf}", ""},
        {"rtf further on", " {\\rtf1 {\\b words}}", " {\\rtf1 {\\b words}}"},
        {"shorter than the signature", "{\\rt", "{\\rt"},
        {"plain text", "Plain words.", "Plain words."},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(viewer_.load(folder_.writeFile("licence", c.content)), kOk);
        EXPECT_EQ(shownText(), c.shown);
    }
}

TEST_F(FileControls, RtfFormattingIsKept) {
    ASSERT_EQ(viewer_.load(folder_.writeFile("licence.rtf", "{\\rtf1\\ansi {\\b Bold} plain}")),
              kOk);
    EXPECT_TRUE(boldAt(0));
    EXPECT_TRUE(boldAt(3));
    EXPECT_FALSE(boldAt(5));
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// RichEdit's own limit would stop an RTF text at 32,767 characters, and the callback hands the
// text over in blocks of a few KiB: a text longer than both arrives whole, its end included.
TEST_F(FileControls, ALongLicenceArrivesWhole) {
    const std::string lines = repeated("Licence text.\r\n", 4000);  // 60,000 characters
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"rtf", "{\\rtf1\\ansi " + repeated("Licence text.\\par\r\n", 4000) + "The end.}"},
        {"plain text", lines + "The end."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(viewer_.load(folder_.writeFile("long licence", c.content)), kOk);
        // Compared by length and first difference: a 60,000-character message helps no one.
        const std::string shown = shownText();
        const std::string expected = lines + "The end.";
        EXPECT_EQ(shown.size(), expected.size());
        const auto [differs, at] =
            std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end());
        EXPECT_TRUE(differs == shown.end() && at == expected.end())
            << "first difference at " << (differs - shown.begin()) << ": \""
            << shown.substr(differs - shown.begin(), 20) << "\"";
    }
}

// Once read whole into memory, a licence of 1 to 2 GiB could not be held by a 32-bit process
// at all. Streamed, the process holds only what RichEdit keeps: here an RTF group that RichEdit
// skips, so 128 MiB of licence file must pass without the memory in use growing by its size.
TEST_F(FileControls, AHugeLicencePassesThroughWithoutBeingHeld) {
    const std::string path =
        writeLargeFile(folder_.path() + "huge licence.rtf", "{\\rtf1\\ansi Start. {\\*\\nrvfiller ",
                       "filler ", 128 * kMiB, "}End.}");
    const std::int64_t before = peakWorkingSet();
    ASSERT_EQ(viewer_.load(path), kOk);
    EXPECT_EQ(shownText(), "Start. End.");
    EXPECT_LT(peakWorkingSet() - before, 16 * kMiB) << "peak before: " << before;
}

TEST_F(FileControls, ALicenceThatCannotBeOpenedGivesTheSystemsNumber) {
    EXPECT_EQ(viewer_.load(folder_.path() + "absent.rtf"), ERROR_FILE_NOT_FOUND);
}

// A 24-bit bitmap of size bytes in all: headers, a gap up to the pixels, black pixels 1024 wide.
std::string writeBitmap(const std::string& path, std::int64_t size) {
    constexpr std::uint32_t kWidth = 1024;
    constexpr std::uint32_t kRowBytes = kWidth * 3;
    const std::uint32_t height = static_cast<std::uint32_t>((size - 1024) / kRowBytes);
    const std::uint32_t offBits =
        static_cast<std::uint32_t>(size - std::int64_t{height} * kRowBytes);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = static_cast<DWORD>(size);
    file.bfOffBits = offBits;
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = kWidth;
    info.biHeight = static_cast<LONG>(height);
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = height * kRowBytes;
    std::string head(reinterpret_cast<const char*>(&file), sizeof file);
    head.append(reinterpret_cast<const char*>(&info), sizeof info);
    return writeLargeFile(path, head, std::string(1, '\0'), size, "");
}

// The same bitmap twice, the second time with one byte more before its pixels: the size alone
// decides, before anything is read or decoded.
TEST_F(FileControls, APictureAtTheSizeLimitIsDecodedAndOneByteMoreIsNot) {
    ASSERT_EQ(kPictureFileSizeLimit, 16 * kMiB);
    const struct {
        const char* name;
        std::int64_t size;
        ResultCode result;
    } cases[] = {
        {"preview.bmp", 16 * kMiB, kOk},
        {"preview.bmp", 16 * kMiB + 1, kErrPictureNotDecoded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = writeBitmap(folder_.path() + c.name, c.size);
        EXPECT_EQ(picture_.load(path), c.result);
        EXPECT_EQ(picture_.hasPicture(), c.result == kOk);
        DeleteFileA(path.c_str());
    }
}

}  // namespace
