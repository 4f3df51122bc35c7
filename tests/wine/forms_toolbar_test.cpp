// The add-on's bar inside refhost: where the host's settings and state put
// it, the watch on the host, and the filter of the application's messages.
#include "tests/wine/fixtures/forms_scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using forms::BarLook;
using forms::Scene;

namespace {

// The look expected of a flat bar at the given left. The last two values change with flatness: the
// one case below that isn't flat expects 0 and 0 in their place.
constexpr BarLook FlatAt(int left) {
    return {true, left, -2, 1};
}

// Without settings the host still gets an --ini path, but to a name beside the temporary file that
// no test here creates. An empty string in `ini` is not the same thing: it passes the real, empty
// file.
std::vector<std::string> HostArgs(const std::optional<std::string>& ini,
                                  const harness::TempFile& file, int state) {
    return {"--ini", ini ? file.Path() : file.Dir() + "\\missing.ini", "--state",
            std::to_string(state)};
}

} // namespace

// Each case runs a fresh host and add-on, checks the look once it settles, then checks again after
// the ticks that nothing moved and whether the host was asked.
TEST(FormsToolbar, SettingsAndHostStatePlaceTheBar) {
    struct Case {
        const char* name;
        std::optional<std::string> ini; // none: no settings file
        int state;                      // refhost's answer
        BarLook look;
        bool asked; // the host is asked for its state
    };
    // State 0 goes with left 314 and state 1 with 369. Menu=1 and Menu=2 are paired with the
    // opposite state, so the left shows which one decided: Menu=1 with state 0 gives 369, Menu=2
    // with state 1 gives 314, both unasked. Other Menu values fall back to the state.
    const Case cases[] = {
        {"no settings file", std::nullopt, 0, FlatAt(314), true},
        {"no settings file, state Answer1", std::nullopt, 1, FlatAt(369), true},
        {"FlatToolBar=0", "[Option]\r\nFlatToolBar=0\r\n", 0, {false, 314, 0, 0}, true},
        {"FlatToolBar=1", "[Option]\r\nFlatToolBar=1\r\n", 1, FlatAt(369), true},
        {"FlatToolBar=abc", "[Option]\r\nFlatToolBar=abc\r\n", 0, FlatAt(314), true},
        {"Menu=1", "[Browser]\r\nMenu=1\r\n", 0, FlatAt(369), false},
        {"Menu=2", "[Browser]\r\nMenu=2\r\n", 1, FlatAt(314), false},
        {"Menu=3", "[Browser]\r\nMenu=3\r\n", 1, FlatAt(369), true},
        {"Menu=-1", "[Browser]\r\nMenu=-1\r\n", 0, FlatAt(314), true},
        {"Menu=x", "[Browser]\r\nMenu=x\r\n", 1, FlatAt(369), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written even when the case has no settings, since HostArgs needs its directory. Declared
        // before the scene, so it outlives the host that is given its path.
        const harness::TempFile ini(c.ini.value_or(""), "host.ini");
        Scene scene(HostArgs(c.ini, ini, c.state));
        ASSERT_TRUE(scene.Bar()) << "the bar did not dock";
        // The result is dropped on purpose: on a timeout the comparison below fails and prints the
        // look that was found.
        harness::WaitUntil([&] { return scene.Look() == c.look; }, 3000);
        EXPECT_EQ(scene.Look(), c.look);
        // Two ticks, each of which may ask.
        Sleep(2500);
        // One query at creation and one for each of the two ticks make the 3 expected below.
        const auto asked = scene.Control(RefhostCountStateQueries);
        ASSERT_TRUE(asked);
        if (c.asked)
            EXPECT_GE(*asked, 3) << "at creation and on every tick";
        else
            EXPECT_EQ(*asked, 0);
        EXPECT_EQ(scene.Look(), c.look) << "the ticks moved it";
    }
}

// Starts in state 1 and waits for 369 first, so that the loop's first 314 is a real move.
TEST(FormsToolbar, FollowsTheHostStateWithinATick) {
    const harness::TempFile ini("", "host.ini");
    Scene scene(HostArgs(std::nullopt, ini, 1));
    ASSERT_TRUE(scene.Bar());
    ASSERT_TRUE(harness::WaitUntil([&] { return scene.Look().left == 369; }, 3000));
    // Each state changes the left from the one before (369 to 314, to 369, to 314), so a bar that
    // stays put can't pass. State 5 stands for a value other than 0 and 1 and is placed like 0.
    for (const auto& [state, left] : {std::pair{0, 314}, {1, 369}, {5, 314}}) {
        ASSERT_TRUE(scene.Control(RefhostSetState, state));
        EXPECT_TRUE(harness::WaitUntil([&] { return scene.Look().left == left; }, 2000))
            << "state " << state << ": left " << scene.Look().left;
    }
}

// Each block has its own scene, since the add-on has ended by the close of the block.
TEST(FormsToolbar, EndsWhenTheHostClosesOrLosesItsToolbar) {
    {
        SCOPED_TRACE("host closes");
        Scene scene;
        ASSERT_TRUE(scene.Bar());
        ASSERT_TRUE(harness::Post(scene.HostWnd(), WM_CLOSE));
        EXPECT_EQ(scene.Addon().WaitExit(2500), 0u);
    }
    {
        SCOPED_TRACE("host destroys its toolbar");
        Scene scene;
        ASSERT_TRUE(scene.Bar());
        ASSERT_TRUE(scene.Control(RefhostDestroyToolbar));
        EXPECT_EQ(scene.Addon().WaitExit(2500), 0u);
    }
}

// Starts both processes by hand, because the host must run without its toolbar and so no bar can
// be waited for.
TEST(FormsToolbar, WithoutAHostToolbarTheBarNeverShowsAndTheAddonEnds) {
    const harness::Process host =
        harness::Process::Start(harness::RefhostExe(), {"--omit", MorvaneToolbarClass});
    const HWND hostWnd = harness::WaitTopWindow(
        {.pid = host.Pid(), .className = MorvaneMainWindowClass, .visible = true});
    ASSERT_TRUE(hostWnd);
    const harness::Process addon = harness::Process::Start(harness::FixtureExe("forms_addon"),
                                                           {"/w=" + harness::Number(hostWnd)});
    ASSERT_TRUE(addon);
    // Until the first tick ends it, the bar must not turn up on the desktop.
    bool shown = false;
    // The condition also samples: every poll looks for a visible bar, and `shown` stays true once
    // one was seen. Polling stops as soon as the add-on ends.
    harness::WaitUntil(
        [&] {
            shown =
                shown || harness::FindTopWindow(
                             {.pid = addon.Pid(), .className = "ToolbarWindow32", .visible = true});
            return !addon.Running();
        },
        2500);
    EXPECT_FALSE(shown);
    // A short wait is enough, as the polling above has already allowed the add-on up to 2500 ms.
    EXPECT_EQ(addon.WaitExit(100), 0u) << "the first tick should end it";
}

// The counterpart of the destroyed toolbar above: a hidden toolbar's window still exists, so the
// ticks must not take it for gone.
TEST(FormsToolbar, KeepsRunningWhileTheHostHidesItsToolbar) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    ASSERT_TRUE(scene.Control(RefhostHideToolbar));
    EXPECT_FALSE(IsWindowVisible(scene.Bar()));
    // An empty result means still running; an exit, even with code 0, fails this.
    EXPECT_FALSE(scene.Addon().WaitExit(2500)) << "it ended";
    ASSERT_TRUE(scene.Control(RefhostShowToolbar));
    EXPECT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(scene.Bar()) != 0; }));
    EXPECT_FALSE(scene.Addon().WaitExit(1500)) << "it ended";
}

TEST(FormsToolbar, Message0x0900NeverReachesAWindow) {
    Scene scene;
    ASSERT_TRUE(scene.Bar());
    const HWND application =
        harness::FindTopWindow({.pid = scene.Addon().Pid(), .className = "QuenhalApplication"});
    const HWND form =
        harness::FindTopWindow({.pid = scene.Addon().Pid(), .className = "QuenhalToolbarForm"});
    ASSERT_TRUE(application && form);
    // 0x0901 follows 0x0900 to each window as a marker: its arrival shows that the queue was read
    // past the filtered message. The order of the windows here is the order of the lines in
    // `expected`.
    for (const HWND wnd : {application, form, scene.Bar()}) {
        ASSERT_TRUE(harness::Post(wnd, 0x0900));
        ASSERT_TRUE(harness::Post(wnd, 0x0901));
    }
    const std::string expected =
        "QuenhalApplication 0x0901\nQuenhalToolbarForm 0x0901\nToolbarWindow32 0x0901\n";
    // Waits on length, not equality, so an unwanted 0x0900 line also ends the wait and then fails
    // the comparison.
    harness::WaitUntil([&] { return scene.Record().size() >= expected.size(); }, 3000);
    Sleep(300); // a late 0x0900 would show now
    EXPECT_EQ(scene.Record(), expected);
}
