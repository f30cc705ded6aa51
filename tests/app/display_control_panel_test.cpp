/*
 * Tests that closeDisplayProperties closes a fixture window under either of its two titles, and
 * that openScreenSaverControlPanel asks its Yes/No question only when the header offers it. A
 * replacement message presenter records every box request and answers with the button the case
 * chooses; the earlier presenter is put back after the table. A recording host captures the calls
 * and notices each case expects.
 */
#include "app/display_control_panel.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_host.h"
#include "sys/message_boxes.h"

namespace {

// For example "/tmp/fix.exe" becomes "Z:\tmp\fix.exe".
std::string windowsPathOf(std::string hostPath) {
    for (char& c : hostPath) {
        if (c == '/') c = '\\';
    }
    return "Z:" + hostPath;
}

// Waits up to 20 s for the window's presence to become `present`.
bool waitForWindow(const char* title, bool present) {
    // 400 polls 50 ms apart make up the 20 seconds.
    for (int i = 0; i < 400; ++i) {
        if ((FindWindowA(nullptr, title) != nullptr) == present) return true;
        Sleep(50);
    }
    return false;
}

TEST(CloseDisplayProperties, ClosesThePanelUnderEitherTitle) {
    for (const char* title : {"Display Properties", "Screen Saver Settings"}) {
        SCOPED_TRACE(title);
        std::string command = windowsPathOf(NRV_DISPLAY_PANEL_FIXTURE);
        // The path and the title are each quoted so that blanks in them stay inside one argument,
        // e.g. "Z:\...\fixture.exe" "Display Properties".
        command.insert(0, 1, '"');
        command.append("\" \"").append(title).append("\"");
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // CreateProcessA may write into its command-line buffer, hence the string's mutable data()
        // rather than c_str().
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process));
        // The panel must be up before closing it, or a close that does nothing would pass too.
        ASSERT_TRUE(waitForWindow(title, true));

        closeDisplayProperties();
        EXPECT_TRUE(waitForWindow(title, false));
        // Beyond the window vanishing, the fixture process itself must end within 10 seconds.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

std::vector<MessageRequest> shown;
int answer = kIdYes;
// Records each request and answers with whatever answer the current case set.
int answerBox(const MessageRequest& request) {
    shown.push_back(request);
    return answer;
}

TEST(OpenScreenSaverControlPanel, OfferAndAnswers) {
    const struct {
        const char* what;
        std::uint8_t offer;
        int reply;
        std::vector<std::string> calls;
        std::vector<std::string> notices;
    } cases[] = {
        {"not offered", 0, kIdYes, {}, {}},
        {"Yes",
         1,
         kIdYes,
         {"front", "status Opening the Display Properties control panel. Please standby...",
          "pending", "notify"},
         {"openScreenSaverControlPanel"}},
        {"No", 1, kIdNo, {"front"}, {}},
    };
    const MessagePresenter previous = setMessagePresenter(answerBox);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        answer = c.reply;
        RunState run;
        // Only the header's offer flag decides whether a question is asked.
        run.header.offerControlPanel = c.offer;
        RecordingHost host;
        openScreenSaverControlPanel(run, host);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(host.notices, c.notices);
        // A case answering No still sees exactly one box; only the host's calls differ.
        ASSERT_EQ(shown.size(), c.offer ? 1u : 0u);
        if (c.offer) {
            EXPECT_EQ(shown[0].text,
                      "The installation of the screen saver was successful.\r\n\r\nWould you "
                      "like to open the screen saver control panel?");
            EXPECT_EQ(shown[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
        }
    }
    setMessagePresenter(previous);
}

}  // namespace
