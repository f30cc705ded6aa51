// The movie panel with the substitute control: header checks, the control's creation and
// settings, stopping and playing again, compressed movies, and a picture of the panel playing.
#include <zlib.h>

#include "flash/flash_panel.h"
#include "flash/swf_inflate.h"
#include "flash_test_support.h"

namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FlashTestEnvironment);

// Builds the 8-byte movie header: the 3-byte signature, one version byte, then the 32-bit length
// in little-endian order. For example, a length of 40 gives the bytes 0x28, 0, 0, 0.
std::string movieHeader(const char* signature, unsigned char version, std::uint32_t length) {
    std::string header(signature, 3);
    header += static_cast<char>(version);
    for (int i = 0; i < 4; ++i) header += static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

// Fills the body with a fixed linear congruential sequence that starts from 12345. Each byte is
// one of the 11 letters 'A' to 'K', so a given size always yields the same bytes and the same
// compressed form.
std::string movieBody(std::size_t size) {
    std::string body(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : body) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>((x >> 16) % 11 + 'A');
    }
    return body;
}

// The buffer is sized by compressBound, which is the largest output zlib can produce for this
// input. It is then trimmed to the size compress reports.
std::string zlibCompressed(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

// A top-level window that stands for the form's content panel, 480 x 270 inside.
class PanelTest : public FlashTest {
  protected:
    // The host window must exist before the panel, because the panel is created as a child of the
    // host's handle. The panel is expected to fill the host's 480 x 270 client area.
    void SetUp() override {
        FlashTest::SetUp();
        Window::registerClass("NrvFlashPanelTestHost");
        WindowCreateArgs args;
        args.className = "NrvFlashPanelTestHost";
        args.caption = "Flash panel test";
        args.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        args.left = 20;
        args.top = 20;
        args.width = 480;
        args.height = 270;
        ASSERT_TRUE(host_.create(args));
        ASSERT_TRUE(panel_.Create(host_.hwnd()));
        movie_ = folder_ + "preview.swf";
    }
    // Tears down in the reverse order of SetUp: the panel first, then its parent window, then the
    // shared fixture.
    void TearDown() override {
        panel_.Destroy();
        host_.destroy();
        FlashTest::TearDown();
    }
    // Runs ten rounds of message processing with 20 ms sleeps, about 200 ms in all. This lets the
    // control handle its pending messages before the panel is examined.
    void pump() {
        for (int i = 0; i < 10; ++i) {
            Application::instance().processMessages();
            ::Sleep(20);
        }
    }

    Window host_;
    TFlashPanel panel_;
    std::string movie_;
};

// The panel takes its parent's full client size. Before any movie is played its background colour
// is white.
TEST_F(PanelTest, ThePanelFillsItsParentInWhite) {
    RECT area;
    ::GetClientRect(panel_.hwnd(), &area);
    EXPECT_EQ(area.right, 480);
    EXPECT_EQ(area.bottom, 270);
    EXPECT_EQ(panel_.color(), RGB(255, 255, 255));
}

// An empty name returns 0 without probing or creating anything; the log stays empty.
TEST_F(PanelTest, AnEmptyNameChangesNothing) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    EXPECT_EQ(panel_.playMovie(""), 0);
    EXPECT_EQ(panel_.swfFilename(), "");
    EXPECT_EQ(panel_.flashControl(), nullptr);
    EXPECT_TRUE(controlLog().empty());
}

TEST_F(PanelTest, TheSameNameTwiceMakesOneControl) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    // The length of 40 is the 8 header bytes plus the 32 body bytes. The version byte of 10 is
    // what swfVersion reports.
    writeBytes(movie_, movieHeader("FWS", 10, 40) + movieBody(32));
    EXPECT_EQ(panel_.playMovie(movie_), 0);
    EXPECT_EQ(panel_.playMovie(movie_), 0);
    EXPECT_EQ(creations(), 1);
    ASSERT_NE(panel_.flashControl(), nullptr);
    EXPECT_NE(panel_.flashControl()->window(), nullptr);
    EXPECT_EQ(panel_.swfVersion(), 10);

    // The settings before the movie, the movie loaded while hidden, then shown.
    const std::vector<std::string> expected = {"create",
                                               "SetClientSite",
                                               "InitNew",
                                               "verb -5",
                                               "in place",
                                               "put ScaleMode 0",
                                               "call SetVariable Align AlClient",
                                               "put WMode Opaque",
                                               "put Menu false",
                                               "verb -3",
                                               "put Movie " + movie_,
                                               "call Play",
                                               "verb -1"};
    // The whole log is compared, not searched. Any extra, missing or reordered call to the control
    // fails the test, including a second creation caused by the repeated name.
    EXPECT_EQ(controlLog(), expected);
}

TEST_F(PanelTest, AfterStopTheSameMoviePlaysAgain) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    writeBytes(movie_, movieHeader("FWS", 9, 40) + movieBody(32));
    ASSERT_EQ(panel_.playMovie(movie_), 0);
    // Stopping drops the control and forgets the name. It also turns the background black, whereas
    // a fresh panel is white.
    panel_.stopMovie();
    EXPECT_EQ(panel_.flashControl(), nullptr);
    EXPECT_EQ(panel_.swfFilename(), "");
    EXPECT_EQ(panel_.color(), RGB(0, 0, 0));
    const auto stopped = controlLog();
    // At least five lines are required before the last five are sliced off, so that the iterator
    // arithmetic stays within the vector.
    ASSERT_GE(stopped.size(), 5u);
    // Stopped, then torn down in the reverse order of the set-up.
    const std::vector<std::string> teardown(stopped.end() - 5, stopped.end());
    EXPECT_EQ(teardown, (std::vector<std::string>{"call StopPlay", "InPlaceDeactivate", "Close",
                                                  "SetClientSite null", "destroyed"}));

    // Because the name was cleared, playing the same file again builds a second control. The file
    // is then handed to it a second time.
    EXPECT_EQ(panel_.playMovie(movie_), 0);
    EXPECT_EQ(creations(), 2);
    EXPECT_EQ(countLines(controlLog(), "put Movie " + movie_), 2);
}

TEST_F(PanelTest, ACompressedMovieIsCheckedThroughItsExpandedCopy) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    // Large enough to take several 2048-byte blocks on both sides.
    const std::string body = movieBody(9000);
    const std::string compressedBody = zlibCompressed(body);
    // The header's length is the expanded size, 8 + 9000 = 9008, not the size of the compressed
    // file.
    const std::string header = movieHeader("CWS", 10, static_cast<std::uint32_t>(8 + body.size()));
    writeBytes(movie_, header + compressedBody);

    EXPECT_EQ(panel_.playMovie(movie_), 0);
    const std::string folder = panel_.temporaryFolder();
    char localAppData[MAX_PATH + 1] = {};
    ::GetEnvironmentVariableA("LOCALAPPDATA", localAppData, sizeof localAppData);
    // Using rfind with a start of 0 tests for a prefix: the folder must begin with the
    // LOCALAPPDATA path followed by Norvale\FlashPanel.
    EXPECT_EQ(folder.rfind(std::string(localAppData) + "\\Norvale\\FlashPanel", 0), 0u) << folder;
    EXPECT_EQ(folder.back(), '\\');
    // The first copy holds the bytes after the 8-byte header. The second holds "FWS", the original
    // version and length bytes, and then the expanded body.
    EXPECT_EQ(readBytes(folder + "compressedSWFSegment.swf"), compressedBody);
    EXPECT_EQ(readBytes(folder + "unCompressedSWF.swf"), "FWS" + header.substr(3) + body);
    EXPECT_EQ(panel_.swfVersion(), 10);
    // The control gets the compressed movie itself.
    EXPECT_EQ(countLines(controlLog(), "put Movie " + movie_), 1);

    // Destroying the panel removes its temporary folder.
    panel_.Destroy();
    EXPECT_FALSE(folderExists(folder));
}

TEST_F(PanelTest, ACompressedBodyThatIsNoZlibStreamPlaysNothing) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    // A valid stream is cut in half to make the truncated case. All three files claim a length of
    // 3008 in their headers.
    const std::string compressed = zlibCompressed(movieBody(3000));
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"garbage", "this is not a zlib stream at all"},
        {"cut short", compressed.substr(0, compressed.size() / 2)},
        {"empty", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string movie = folder_ + "bad" + std::to_string(++n) + ".swf";
        writeBytes(movie, movieHeader("CWS", 9, 3008) + c.body);
        // Each file gets its own name, from bad1.swf to bad3.swf. Each case fails with
        // kErrSwfCorrupt before any probe, which is why the log stays empty.
        EXPECT_EQ(panel_.playMovie(movie), kErrSwfCorrupt);
    }
    EXPECT_EQ(panel_.flashControl(), nullptr);
    EXPECT_TRUE(controlLog().empty());
}

TEST_F(PanelTest, MoviesTooShortForTheirHeaderPlayNothing) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"a.swf", "FW"}, {"b.swf", "FWS"}, {"c.swf", "CWS\x09\x10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder_ + c.name, c.bytes);
        EXPECT_EQ(panel_.playMovie(folder_ + c.name), kErrSwfTooShort);
    }
    EXPECT_TRUE(controlLog().empty());
}

TEST_F(PanelTest, HeaderRefusalsComeBackUnchanged) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    writeBytes(folder_ + "old.swf", movieHeader("FWS", 2, 8));
    writeBytes(folder_ + "new.swf", movieHeader("FWS", 12, 8));
    writeBytes(folder_ + "gif.swf", "GIF89a\x01\x00\x01\x00");
    // Version 2 gives -406, version 12 gives -405, and a non-movie signature gives -404. None of
    // the three reaches the control.
    EXPECT_EQ(panel_.playMovie(folder_ + "old.swf"), -406);
    EXPECT_EQ(panel_.playMovie(folder_ + "new.swf"), -405);
    EXPECT_EQ(panel_.playMovie(folder_ + "gif.swf"), -404);
    EXPECT_TRUE(controlLog().empty());
}

TEST_F(PanelTest, AMovieNewerThanThePlayerMakesNoControl) {
    // No file version: the player's own answer says 9.
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithoutVersion()));
    setVariable("NRV_FAKE_FLASH_VERSION", "WIN 9,0,124,0");
    writeBytes(movie_, movieHeader("FWS", 10, 8));
    // The movie's version 10 is above the player's answer of 9, so the result is -410. The only
    // creation is the probe's, which is never activated ("verb -5" is absent). The movie's name is
    // still kept.
    EXPECT_EQ(panel_.playMovie(movie_), -410);
    EXPECT_EQ(panel_.flashControl(), nullptr);
    const auto lines = controlLog();
    EXPECT_EQ(countLines(lines, "create"), 1);  // the probe's, which has no window
    EXPECT_EQ(countLines(lines, "verb -5"), 0);
    EXPECT_EQ(panel_.swfFilename(), movie_);
}

TEST_F(PanelTest, NoPlayerGives401) {
    // Nothing is registered. A pause of 0 lets all the attempts run quickly before -401 comes
    // back.
    setFlashProbePause(0);  // a thousand attempts
    writeBytes(movie_, movieHeader("FWS", 9, 8));
    EXPECT_EQ(panel_.playMovie(movie_), -401);
    EXPECT_EQ(panel_.flashControl(), nullptr);
}

TEST_F(PanelTest, AMissingMovieIsHandedToTheControlAsNamed) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    const std::string missing = folder_ + "missing.swf";
    // No file check is made for a movie that does not exist: the name is passed to the control
    // exactly as given, and the call returns 0.
    EXPECT_EQ(panel_.playMovie(missing), 0);
    EXPECT_EQ(countLines(controlLog(), "put Movie " + missing), 1);
}

TEST_F(PanelTest, AControlThatRefusesPlayGivesAResult) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    // The variable makes the control's Play fail. That failure surfaces as
    // kErrFlashMovieNotStarted.
    setVariable("NRV_FAKE_FLASH_FAIL_PLAY", "1");
    writeBytes(movie_, movieHeader("FWS", 9, 8));
    EXPECT_EQ(panel_.playMovie(movie_), kErrFlashMovieNotStarted);
}

// A 24-bit bottom-up BMP of the window as it is drawn, from its window DC.
bool saveWindowPicture(HWND window, const std::string& path, COLORREF& centre) {
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // The window DC covers the non-client area too, so the picture includes the whole window and
    // not only its client area.
    HDC source = ::GetWindowDC(window);
    HDC memory = ::CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes the bitmap bottom-up, so the row found at height / 2 is the middle
    // row counted from the bottom.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    // GdiFlush makes the pending BitBlt finish before the bits are read directly.
    const bool copied = ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
    ::GdiFlush();
    // Each row is padded to a multiple of 4 bytes. A width of 481 gives 1443 bytes, rounded up to
    // 1444; a width of 480 gives exactly 1440.
    const int stride = (width * 3 + 3) & ~3;
    const auto* pixel =
        static_cast<const unsigned char*>(bits) + (height / 2) * stride + (width / 2) * 3;
    // A 24-bit DIB stores each pixel as blue, green, red, so the bytes are swapped back to build
    // the RGB value.
    centre = RGB(pixel[2], pixel[1], pixel[0]);

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixels follow the 14-byte file header and the 40-byte info header directly, at offset
    // 54. A 24-bit image has no palette.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    bytes.append(static_cast<const char*>(bits), static_cast<std::size_t>(stride * height));
    writeBytes(path, bytes);

    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, source);
    // Only the copy's success is returned. The file is written either way.
    return copied;
}

TEST_F(PanelTest, ThePanelShowsTheControlInPlace) {
    ASSERT_TRUE(registerFakeFlashControl(fakeControlWithVersion()));
    writeBytes(movie_, movieHeader("FWS", 9, 8));
    ASSERT_EQ(panel_.playMovie(movie_), 0);
    // Activation should give the control both its visibility and the keyboard focus, which the
    // checks below verify.
    panel_.activateMovie();
    HWND control = panel_.flashControl()->window();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(::IsWindowVisible(control));
    EXPECT_EQ(::GetParent(control), panel_.hwnd());
    RECT area;
    ::GetClientRect(control, &area);
    EXPECT_EQ(area.right, 480);
    EXPECT_EQ(area.bottom, 270);
    char text[512] = {};
    ::GetWindowTextA(control, text, sizeof text);
    // The control's window text is expected to contain "Movie: " followed by the path it was
    // given.
    EXPECT_NE(std::string(text).find("Movie: " + movie_), std::string::npos) << text;
    EXPECT_EQ(::GetFocus(), control);
    pump();

    // CreateDirectoryA fails harmlessly if the folder already exists, and the picture is written
    // into it either way.
    const std::string folder = windowsPathOf(NRV_SCREENSHOT_DIR);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    COLORREF centre = 0;
    ASSERT_TRUE(saveWindowPicture(host_.hwnd(), folder + "\\flash_panel_playing.bmp", centre));
    EXPECT_EQ(centre, RGB(0x30, 0x60, 0xC0));  // the substitute's placeholder colour
}

}  // namespace
