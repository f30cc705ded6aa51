// The message dialogs in-process under Wine: what a box that cannot be shown answers, and what
// that answer does to the overwrite question.
#include "ui/message_dialog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "sys/file_operations.h"
#include "sys/message_catalogue.h"
#include "sys/saver_folders.h"
#include "tests/sys/temp_folder.h"
#include "ui/application.h"

namespace {

// While it lives no window of this thread can be created (a CBT hook refuses each one), so no
// box can be shown: as on a desktop that takes no more windows.
class NoNewWindows {
  public:
    NoNewWindows() : hook_(SetWindowsHookExA(WH_CBT, refuse, nullptr, GetCurrentThreadId())) {}
    ~NoNewWindows() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    NoNewWindows(const NoNewWindows&) = delete;
    NoNewWindows& operator=(const NoNewWindows&) = delete;
    bool active() const { return hook_ != nullptr; }

  private:
    static LRESULT CALLBACK refuse(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) return 1;  // nonzero: the window is not created
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
};

class MessageDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(application_.initialize(GetModuleHandleA(nullptr)));
        previous_ = setMessagePresenter(presentMessageDialog);
    }
    void TearDown() override { setMessagePresenter(previous_); }

    Application application_;
    MessagePresenter previous_ = nullptr;
};

TEST_F(MessageDialog, ABoxThatCannotBeShownDeclinesItsQuestion) {
    const struct {
        MessageButtons buttons;
        int answer;
    } cases[] = {
        {MessageButtons::Abort, kIdAbort},
        {MessageButtons::Ok, kIdOk},
        {MessageButtons::OkCancel, kIdCancel},
        {MessageButtons::YesNo, kIdNo},
    };
    NoNewWindows refusal;
    ASSERT_TRUE(refusal.active());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        EXPECT_EQ(presentMessageDialog({MessageKind::Confirmation, c.buttons, "Overwrite?"}),
                  c.answer);
    }
}

// The overwrite question that cannot be shown is a Cancel: -454, and the earlier copies in
// both places stay.
TEST_F(MessageDialog, AnOverwriteQuestionThatCannotBeShownCancels) {
    TempFolder dir;
    const std::string windows = dir.makeFolder("windows");
    const std::string vendor = dir.makeFolder("vendor");
    const std::string engine = dir.writeFile("windows\\Aquarium.scr", "old engine");
    dir.makeFolder("vendor\\Aquarium");
    const std::string data = dir.writeFile("vendor\\Aquarium\\old.dat", "old data");

    ResultCode result = kOk;
    {
        NoNewWindows refusal;
        ASSERT_TRUE(refusal.active());
        result = prepareSaverFolders(windows, vendor, "Aquarium", true, kOverwriteQuestion);
    }
    EXPECT_EQ(result, kErrOverwriteDeclined);
    EXPECT_EQ(readWholeFile(engine), "old engine");
    EXPECT_EQ(readWholeFile(data), "old data");
}

}  // namespace
