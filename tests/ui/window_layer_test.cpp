// The window layer itself, in-process under Wine, with windows of its own rather than the
// installer form: a notification about a child reaches that child's object and no other, the
// application's message filters run stage by stage, and a window's teardown reaches every
// object of its children and owned windows in the order Windows destroys them.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace {

constexpr char kTestClass[] = "NrvWindowLayerTest";
constexpr UINT kOnePastCtlColor = WM_CTLCOLORSTATIC + 1;

using Log = std::vector<std::string>;

std::string messageName(UINT message) {
    switch (message) {
        case WM_COMMAND:
            return "WM_COMMAND";
        case WM_NOTIFY:
            return "WM_NOTIFY";
        case WM_CTLCOLORMSGBOX:
            return "WM_CTLCOLORMSGBOX";
        case WM_CTLCOLORSTATIC:
            return "WM_CTLCOLORSTATIC";
        case kOnePastCtlColor:
            return "0x139";
        case WM_APP:
            return "WM_APP";
        case WM_DESTROY:
            return "WM_DESTROY";
        case WM_NCDESTROY:
            return "WM_NCDESTROY";
        default:
            return "";
    }
}

// A window of the layer that writes what reaches it into a shared log: "name: message" from its
// own window procedure, "name reflected: message" for a notification its parent handed over.
class RecordingWindow : public Window {
  public:
    RecordingWindow(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    bool createTopLevel(HWND owner = nullptr) {
        WindowCreateArgs args;
        args.className = kTestClass;
        args.caption = name_;
        args.style = WS_POPUP;
        args.left = 0;
        args.top = 0;
        args.width = 300;
        args.height = 200;
        args.parent = owner;
        return Window::registerClass(kTestClass) && create(args);
    }
    bool createChild(HWND parent) {
        return Window::registerClass(kTestClass) &&
               create(childWindowArgs(kTestClass, 0, {0, 0, 50, 20}, parent, true));
    }

    // Whether a reflected notification is taken, and the answer it gets then.
    bool takesReflected = true;
    LRESULT reflectedAnswer = 0;
    // Runs when WM_DESTROY reaches this window, before the log line.
    std::function<void()> whenDestroyed;

  protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DESTROY && whenDestroyed) whenDestroyed();
        const std::string what = messageName(message);
        if (!what.empty()) log_.push_back(name_ + ": " + what);
        return defaultHandling(message, wParam, lParam);
    }
    bool handleReflected(UINT message, WPARAM, LPARAM, LRESULT& result) override {
        log_.push_back(name_ + " reflected: " + messageName(message));
        if (takesReflected) result = reflectedAnswer;
        return takesReflected;
    }
    void onDestroyed() override { log_.push_back(name_ + ": gone"); }

  private:
    std::string name_;
    Log& log_;
};

std::ptrdiff_t indexOf(const Log& log, const std::string& line) {
    const auto at = std::find(log.begin(), log.end(), line);
    return at == log.end() ? -1 : at - log.begin();
}

class WindowLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(application_.initialize(GetModuleHandleA(nullptr)));
        ASSERT_TRUE(form_.createTopLevel());
        ShowWindow(form_.hwnd(), SW_SHOWNOACTIVATE);
    }
    void TearDown() override { form_.destroy(); }

    Application application_;  // every window of the layer reaches it
    Log log_;
    RecordingWindow form_{"form", log_};
};

// ---- routing of child notifications ------------------------------------------------------

TEST_F(WindowLayer, ANotificationReachesTheChildItIsAboutAndOnlyThatChild) {
    RecordingWindow first("first", log_);
    RecordingWindow second("second", log_);
    ASSERT_TRUE(first.createChild(form_.hwnd()));
    ASSERT_TRUE(second.createChild(form_.hwnd()));
    first.reflectedAnswer = 101;
    second.reflectedAnswer = 202;
    // A child of the same parent made without the layer: it has no object to hand anything to.
    HWND foreign = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, form_.hwnd(), nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(foreign, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);

    NMHDR fromSecond = {second.hwnd(), 0, NM_CLICK};
    const auto fromHandle = [](HWND child) { return reinterpret_cast<LPARAM>(child); };
    const WPARAM clicked = MAKEWPARAM(0, BN_CLICKED);
    const WPARAM hdc = reinterpret_cast<WPARAM>(dc);
    const struct {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        Log expected;
        LRESULT answer;
    } cases[] = {
        {"a command from the first",
         WM_COMMAND,
         clicked,
         fromHandle(first.hwnd()),
         {"first reflected: WM_COMMAND"},
         101},
        {"a command from the second",
         WM_COMMAND,
         clicked,
         fromHandle(second.hwnd()),
         {"second reflected: WM_COMMAND"},
         202},
        {"a notify from the second",
         WM_NOTIFY,
         0,
         reinterpret_cast<LPARAM>(&fromSecond),
         {"second reflected: WM_NOTIFY"},
         202},
        {"the first colour message",
         WM_CTLCOLORMSGBOX,
         hdc,
         fromHandle(first.hwnd()),
         {"first reflected: WM_CTLCOLORMSGBOX"},
         101},
        {"the last colour message",
         WM_CTLCOLORSTATIC,
         hdc,
         fromHandle(second.hwnd()),
         {"second reflected: WM_CTLCOLORSTATIC"},
         202},
        {"one past the colour messages",
         kOnePastCtlColor,
         hdc,
         fromHandle(first.hwnd()),
         {"form: 0x139"},
         0},
        {"a command from a menu or accelerator", WM_COMMAND, 7, 0, {"form: WM_COMMAND"}, 0},
        {"a notify without its header", WM_NOTIFY, 0, 0, {"form: WM_NOTIFY"}, 0},
        {"a command from a child without an object",
         WM_COMMAND,
         clicked,
         fromHandle(foreign),
         {"form: WM_COMMAND"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        EXPECT_EQ(SendMessageA(form_.hwnd(), c.message, c.wParam, c.lParam), c.answer);
        EXPECT_EQ(log_, c.expected);
    }
    DeleteDC(dc);
    second.destroy();
    first.destroy();
}

TEST_F(WindowLayer, ANotificationTheChildDeclinesGoesOnToTheParent) {
    RecordingWindow child("child", log_);
    ASSERT_TRUE(child.createChild(form_.hwnd()));
    child.takesReflected = false;
    NMHDR header = {child.hwnd(), 0, NM_CLICK};
    SendMessageA(form_.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(log_, (Log{"child reflected: WM_NOTIFY", "form: WM_NOTIFY"}));
    child.destroy();
}

// What a click does: the button tells its parent, a panel here, which hands it to the button's
// object; only that button's handler runs, and a disabled button's never does.
TEST_F(WindowLayer, AClickRunsTheHandlerOfTheButtonClickedOnly) {
    Panel panel;
    ASSERT_TRUE(panel.create(form_.hwnd(), {{0, 0, 300, 200}}));
    Button install;
    Button cancel;
    ASSERT_TRUE(install.create(panel.hwnd(), {"Install", {10, 10, 80, 25}}));
    ASSERT_TRUE(cancel.create(panel.hwnd(), {"Cancel", {100, 10, 80, 25}}));
    install.onClick = [this] { log_.push_back("install clicked"); };
    cancel.onClick = [this] { log_.push_back("cancel clicked"); };

    SendMessageA(cancel.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(log_, (Log{"cancel clicked"}));
    SendMessageA(install.hwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(log_, (Log{"cancel clicked", "install clicked"}));

    log_.clear();
    install.setEnabled(false);
    SendMessageA(install.hwnd(), BM_CLICK, 0, 0);
    // Nor when the notification itself comes, as another program could send it.
    SendMessageA(panel.hwnd(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(install.hwnd()));
    EXPECT_TRUE(log_.empty());
    // Another notification of the button is not a click.
    SendMessageA(panel.hwnd(), WM_COMMAND, MAKEWPARAM(0, BN_SETFOCUS),
                 reinterpret_cast<LPARAM>(cancel.hwnd()));
    EXPECT_TRUE(log_.empty());
    panel.destroy();
}

// ---- the message filters -----------------------------------------------------------------

TEST_F(WindowLayer, FiltersRunByStageThenInTheOrderTheyCameAndTheFirstYesTakesTheMessage) {
    std::string takenBy;
    const auto filter = [&](const std::string& name) {
        return [&, name](MSG& message) {
            if (message.message != WM_APP) return false;
            log_.push_back(name);
            return name == takenBy;
        };
    };
    application_.addMessageFilter(FilterStage::Dialogs, filter("dialogs 1"));
    application_.addMessageFilter(FilterStage::Hooks, filter("hooks 1"));
    application_.addMessageFilter(FilterStage::Accelerators, filter("accelerators"));
    application_.addMessageFilter(FilterStage::Hooks, filter("hooks 2"));
    application_.addMessageFilter(FilterStage::Dialogs, filter("dialogs 2"));

    const struct {
        const char* takenBy;
        Log expected;
    } cases[] = {
        {"", {"accelerators", "hooks 1", "hooks 2", "dialogs 1", "dialogs 2", "form: WM_APP"}},
        {"accelerators", {"accelerators"}},
        {"hooks 1", {"accelerators", "hooks 1"}},
        {"hooks 2", {"accelerators", "hooks 1", "hooks 2"}},
        {"dialogs 2", {"accelerators", "hooks 1", "hooks 2", "dialogs 1", "dialogs 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takenBy);
        takenBy = c.takenBy;
        log_.clear();
        PostMessageA(form_.hwnd(), WM_APP, 0, 0);
        application_.processMessages();
        EXPECT_EQ(log_, c.expected);
    }
}

// A filter may change the chain while a message passes (a form that closes on a key removes
// its own): the message in passage keeps the chain it arrived to, the next one sees the change.
TEST_F(WindowLayer, AFilterRemovedByAnotherStillSeesTheMessageInPassageOnly) {
    FilterId removed = 0;
    application_.addMessageFilter(FilterStage::Accelerators, [&](MSG& message) {
        if (message.message != WM_APP) return false;
        log_.push_back("remover");
        application_.removeMessageFilter(removed);
        return false;
    });
    removed = application_.addMessageFilter(FilterStage::Hooks, [&](MSG& message) {
        if (message.message == WM_APP) log_.push_back("removed");
        return false;
    });

    PostMessageA(form_.hwnd(), WM_APP, 0, 0);
    application_.processMessages();
    EXPECT_EQ(log_, (Log{"remover", "removed", "form: WM_APP"}));
    log_.clear();
    PostMessageA(form_.hwnd(), WM_APP, 0, 0);
    application_.processMessages();
    EXPECT_EQ(log_, (Log{"remover", "form: WM_APP"}));
}

TEST_F(WindowLayer, AFilterTakesMessagesForChildWindowsToo) {
    RecordingWindow child("child", log_);
    ASSERT_TRUE(child.createChild(form_.hwnd()));
    application_.addMessageFilter(FilterStage::Dialogs, [&](MSG& message) {
        if (message.message != WM_APP) return false;
        log_.push_back(message.hwnd == child.hwnd() ? "filter: child" : "filter: other");
        return true;
    });
    PostMessageA(child.hwnd(), WM_APP, 0, 0);
    application_.processMessages();
    EXPECT_EQ(log_, (Log{"filter: child"}));
    child.destroy();
}

// ---- teardown ----------------------------------------------------------------------------

// Destroying a top-level window: its owned windows go first; then the window sees WM_DESTROY
// while its children are still whole (an ActiveX host deactivates its control there); the
// children see theirs and their final WM_NCDESTROY before the window sees its own; and every
// object is left without a window.
TEST_F(WindowLayer, TeardownReachesEveryObjectInTheOrderWindowsDestroys) {
    RecordingWindow owned("owned", log_);
    RecordingWindow child("child", log_);
    RecordingWindow grandchild("grandchild", log_);
    Panel panel;
    Button button;
    ASSERT_TRUE(owned.createTopLevel(form_.hwnd()));
    ASSERT_TRUE(child.createChild(form_.hwnd()));
    ASSERT_TRUE(panel.create(form_.hwnd(), {{0, 30, 200, 100}}));
    ASSERT_TRUE(grandchild.createChild(panel.hwnd()));
    ASSERT_TRUE(button.create(panel.hwnd(), {"OK", {60, 10, 80, 25}}));
    HWND formWindow = form_.hwnd();
    HWND buttonWindow = button.hwnd();

    bool childrenWholeAtDestroy = false;
    form_.whenDestroyed = [&] {
        childrenWholeAtDestroy = IsWindow(child.hwnd()) && IsWindow(grandchild.hwnd()) &&
                                 Window::fromHandle(child.hwnd()) == &child &&
                                 Window::fromHandle(buttonWindow) == &button;
    };
    form_.destroy();

    EXPECT_TRUE(childrenWholeAtDestroy);
    for (const char* name : {"owned", "child", "grandchild", "form"}) {
        for (const char* event : {": WM_DESTROY", ": WM_NCDESTROY", ": gone"}) {
            const std::string line = std::string(name) + event;
            EXPECT_EQ(std::count(log_.begin(), log_.end(), line), 1) << line;
        }
        EXPECT_LT(indexOf(log_, std::string(name) + ": WM_NCDESTROY"),
                  indexOf(log_, std::string(name) + ": gone"))
            << name;
    }
    EXPECT_LT(indexOf(log_, "owned: gone"), indexOf(log_, "form: WM_DESTROY"));
    for (const char* name : {"child", "grandchild"}) {
        const std::string child = name;
        EXPECT_LT(indexOf(log_, "form: WM_DESTROY"), indexOf(log_, child + ": WM_DESTROY"));
        EXPECT_LT(indexOf(log_, child + ": gone"), indexOf(log_, "form: WM_NCDESTROY"));
    }
    EXPECT_EQ(log_.back(), "form: gone");

    for (const Window* window : std::initializer_list<const Window*>{
             &form_, &owned, &child, &grandchild, &panel, &button}) {
        EXPECT_EQ(window->hwnd(), nullptr);
    }
    EXPECT_FALSE(IsWindow(formWindow));
    EXPECT_FALSE(IsWindow(buttonWindow));
    EXPECT_EQ(Window::fromHandle(formWindow), nullptr);
}

// A child destroyed on its own first is not reached again when its parent goes.
TEST_F(WindowLayer, AChildDestroyedEarlierIsNotReachedByItsParentsTeardown) {
    RecordingWindow child("child", log_);
    ASSERT_TRUE(child.createChild(form_.hwnd()));
    child.destroy();
    EXPECT_EQ(log_, (Log{"child: WM_DESTROY", "child: WM_NCDESTROY", "child: gone"}));
    EXPECT_EQ(child.hwnd(), nullptr);

    log_.clear();
    form_.destroy();
    EXPECT_EQ(log_, (Log{"form: WM_DESTROY", "form: WM_NCDESTROY", "form: gone"}));
    // Destroying what is gone does nothing.
    child.destroy();
    form_.destroy();
    EXPECT_EQ(log_.size(), 3u);
}

// A timer's ticks come through a window its owner owns: the owner's teardown ends them.
TEST_F(WindowLayer, ATimerEndsWithItsOwner) {
    RecordingWindow owner("owner", log_);
    ASSERT_TRUE(owner.createTopLevel(form_.hwnd()));
    Timer timer;
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    ASSERT_TRUE(timer.create(owner.hwnd(), {10, true}));
    const DWORD end = GetTickCount() + 2000;
    while (ticks == 0 && GetTickCount() < end) {
        application_.processMessages();
        Sleep(5);
    }
    ASSERT_GT(ticks, 0);

    owner.destroy();
    const int afterTeardown = ticks;
    for (int i = 0; i < 10; ++i) {
        Sleep(20);
        application_.processMessages();
    }
    EXPECT_EQ(ticks, afterTeardown);
}

}  // namespace
