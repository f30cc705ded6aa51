// The form the real installer shows, as the user sees it before installing: its layout with and
// without a licence (saved as screenshots), resizing, right clicks that do nothing, and Tab.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/form_test_fixture.h"

namespace {

using namespace e2e;

// Width and height of a rectangle in pixels; the layout checks below use them.
int widthOf(const RECT& r) {
    return r.right - r.left;
}
int heightOf(const RECT& r) {
    return r.bottom - r.top;
}

// CreateDirectoryA fails harmlessly when the folder already exists, so each call can make sure the
// folder is there.
void saveShot(HWND window, const std::string& name) {
    const std::string folder = robot::windowsPathOf(NRV_SCREENSHOT_DIR);
    CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_TRUE(robot::saveScreenshot(window, folder + "\\" + name)) << name;
}

// The window with the keyboard focus in the form's thread.
HWND focusOf(HWND form) {
    // cbSize must be set before the call. The zeroed struct makes hwndFocus null if
    // GetGUIThreadInfo fails.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
    return info.hwndFocus;
}

// Cancel before any install ends the program at once, deleting WorkDir.
void cancelAndExpectTheEnd(FormSession& session) {
    // Before any install, the record holds only the header notice.
    robot::clickButton(session.button("Cancel"), true);
    EXPECT_EQ(session.finish(), recordOf({kReadHeader}));
    EXPECT_FALSE(folderExists(session.workDir())) << session.workDir();
}

// Each case checks the sizes and positions against fixed pixel values. The client height is the
// sum of the parts: with a licence 1+272+2+103+4+63 = 445, without one 1+272+2+63 = 338.
TEST_F(FormInstall, TheLayoutsWithAndWithoutALicence) {
    struct Case {
        const char* what;
        LicenseFile licence;
        const char* installCaption;
        int installWidth;
        int clientHeight;  // preview, gaps, licence, strip
        const char* screenshot;
    };
    const Case cases[] = {
        {"with a licence", LicenseFile::Rtf, "Accept and Install", 115, 1 + 272 + 2 + 103 + 4 + 63,
         "e2e_form_licence.png"},
        {"without a licence", LicenseFile::None, "Install", 80, 1 + 272 + 2 + 63,
         "e2e_form_no_licence.png"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerRecipe r = recipe("Layout " + std::to_string(++n));
        r.license = c.licence;
        FormSession session;
        ASSERT_TRUE(session.start(installer(r)));
        HWND form = session.form();
        const bool licence = c.licence != LicenseFile::None;
        EXPECT_EQ(robot::windowText(form), "Install Screen Saver: " + r.saverName);

        const RECT outer = robot::windowRect(form);
        EXPECT_EQ(widthOf(outer), 490);
        EXPECT_EQ(robot::clientRect(form).bottom, c.clientHeight);
        // The form is centred: on a 1024-pixel-wide screen its left edge is at (1024 - 490) / 2 =
        // 267.
        EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - widthOf(outer)) / 2);
        EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - heightOf(outer)) / 2);
        const LONG style = GetWindowLongA(form, GWL_STYLE);
        // A thick frame, and so resizing, comes only with a licence.
        EXPECT_EQ((style & WS_THICKFRAME) != 0, licence);
        EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
        EXPECT_TRUE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);

        HWND install = session.button(c.installCaption);
        HWND cancel = session.button("Cancel");
        HWND close = session.button("Close");
        ASSERT_NE(install, nullptr);
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_FALSE(robot::isVisible(close));
        EXPECT_FALSE(robot::isVisible(session.statusLine()));
        EXPECT_TRUE(robot::isEnabled(install));
        // The button strip spans the client width less 2 pixels.
        const int stripWidth = robot::clientRect(form).right - 2;
        const RECT strip = robot::rectInParent(GetParent(install));
        EXPECT_EQ(widthOf(strip), stripWidth);
        // The strip sits at the bottom of the client area: 445 - 63 = 382 with a licence, and 338
        // - 63 = 275 without.
        EXPECT_EQ(strip.top, c.clientHeight - 63);
        const RECT cancelAt = robot::rectInParent(cancel);
        const RECT installAt = robot::rectInParent(install);
        // Cancel is 80 wide with 1 pixel to the strip's right edge. Install sits 6 pixels to its
        // left, so with a licence Install's left edge is Cancel's left edge minus 121.
        EXPECT_EQ(cancelAt.left, stripWidth - 1 - 80);
        EXPECT_EQ(cancelAt.top, 36);
        EXPECT_EQ(widthOf(cancelAt), 80);
        EXPECT_EQ(widthOf(installAt), c.installWidth);
        EXPECT_EQ(installAt.left, cancelAt.left - 6 - c.installWidth);
        EXPECT_EQ(installAt.top, 36);
        EXPECT_EQ(heightOf(installAt), 25);
        HWND viewer = session.licenceViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(robot::isVisible(viewer), licence);
        ASSERT_NE(session.picture(), nullptr);
        EXPECT_TRUE(robot::isVisible(session.picture()));
        saveShot(form, c.screenshot);

        if (licence) {
            const RECT viewerAt = robot::rectInParent(viewer);
            EXPECT_EQ(viewerAt.top, 1 + 272 + 2);
            EXPECT_EQ(heightOf(viewerAt), 103);
            // Taller and wider: only the viewer grows, the width stays 490.
            SetWindowPos(form, nullptr, 0, 0, 600, heightOf(outer) + 40,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            EXPECT_EQ(widthOf(robot::windowRect(form)), 490);
            EXPECT_EQ(heightOf(robot::rectInParent(viewer)), 103 + 40);
            EXPECT_EQ(robot::rectInParent(viewer).top, viewerAt.top);
            EXPECT_EQ(robot::rectInParent(GetParent(install)).top, strip.top + 40);
            EXPECT_EQ(robot::rectInParent(install).left, installAt.left);
            EXPECT_EQ(robot::rectInParent(cancel).left, cancelAt.left);
            EXPECT_EQ(heightOf(robot::rectInParent(GetParent(session.picture()))), 272);
            // Never lower than what shows the viewer whole.
            SetWindowPos(form, nullptr, 0, 0, 490, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            EXPECT_EQ(heightOf(robot::windowRect(form)), 1 + 272 + 2 + 103 + 4 + 63 + 20);
        }
        cancelAndExpectTheEnd(session);
    }
}

TEST_F(FormInstall, RightClicksDoNothingAndTabMovesBetweenTheControls) {
    InstallerRecipe r = recipe("Mouse and keys");
    FormSession session;
    ASSERT_TRUE(session.start(installer(r)));
    HWND form = session.form();
    HWND install = session.button("Accept and Install");
    HWND cancel = session.button("Cancel");
    HWND viewer = session.licenceViewer();
    // Right clicks at 5,5 inside the picture, the licence viewer and Install. Each must leave no
    // window behind and change nothing.
    for (HWND target : {session.picture(), viewer, install}) {
        robot::rightClick(target, 5, 5);
        Sleep(300);
        // No context menu, and the form is as it was.
        EXPECT_EQ(robot::findWindow({"#32768", nullptr, session.processId()}), nullptr);
        EXPECT_EQ(robot::findWindow({"#32770", nullptr, session.processId()}), nullptr);
        EXPECT_TRUE(IsWindow(form));
        EXPECT_FALSE(robot::isVisible(session.statusLine()));
        EXPECT_TRUE(robot::isEnabled(install));
    }

    // Tab until a button has the focus, then round: licence, Install, Cancel; the hidden Close
    // button is never reached.
    for (int i = 0; i < 4 && focusOf(form) != install; ++i) {
        robot::pressTab(form);
        Sleep(100);
    }
    ASSERT_EQ(focusOf(form), install);
    std::vector<HWND> order;
    for (int i = 0; i < 3; ++i) {
        robot::pressTab(form);
        // Each Tab is waited on until the focus leaves the control it was on, so order gets the
        // new control and not a stale one.
        ASSERT_TRUE(waitUntil(
            [&] { return focusOf(form) != (order.empty() ? install : order.back()); }, 2000));
        order.push_back(focusOf(form));
    }
    EXPECT_EQ(order, (std::vector<HWND>{cancel, viewer, install}));
    EXPECT_EQ(robot::findWindow({"#32770", nullptr, session.processId()}), nullptr);
    cancelAndExpectTheEnd(session);
}

}  // namespace
