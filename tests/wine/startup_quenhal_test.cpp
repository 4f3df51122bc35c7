// quenhal's start-up as a person sees it: which host it serves, the warning
// box when there is none, and one running copy per host and executable name.
#include "fixtures/handover.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

using handover::Number;
using handover::Refhost;
using handover::StartRefhost;
using harness::Process;

namespace {

const std::string kWarning =
    "Morvaneの[ツール]から実行して下さい。\r\n\r\n\r\n[Quenhal]\r\n2026\r\nQuenhal developers";

std::string AddonMutex(std::string_view exeBaseName, HWND host) {
    return "Morvane_ToolBar_Application_" + std::string(exeBaseName) + "_" + Number(host);
}

bool MutexExists(const std::string& name) {
    return harness::UniqueHandle(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str())) != nullptr;
}

// The add-on's hidden application window, once its mutex says that it
// serves the host.
HWND WaitServing(const Process& addon, std::string_view exeBaseName, HWND host) {
    if (!harness::WaitUntil([&] { return MutexExists(AddonMutex(exeBaseName, host)); })) {
        return nullptr;
    }
    return harness::WaitTopWindow({.pid = addon.Pid(), .className = "TApplication"});
}

void ExpectWarningThenExit(const Process& addon, std::string_view caption) {
    const auto box = harness::WaitMessageBox(addon.Pid());
    ASSERT_TRUE(box) << "no warning box";
    EXPECT_EQ(box->caption, caption);
    EXPECT_EQ(box->text, kWarning);
    EXPECT_EQ(GetWindow(box->wnd, GW_OWNER), nullptr);
    ASSERT_TRUE(harness::PressButton(box->wnd, IDOK));
    EXPECT_EQ(addon.WaitExit(), 0u);
}

void CloseAndExpectExit(const Process& addon, HWND application) {
    ASSERT_TRUE(harness::Post(application, WM_CLOSE));
    EXPECT_EQ(addon.WaitExit(), 0u);
}

struct WindowDestroyer {
    void operator()(HWND wnd) const { DestroyWindow(wnd); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// A window of this process, which is no host, in the foreground.
UniqueWindow ForegroundNonHost() {
    UniqueWindow wnd(CreateWindowExA(0, "Static", "not a host", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                                     200, 100, nullptr, nullptr, nullptr, nullptr));
    SetForegroundWindow(wnd.get());
    harness::WaitUntil([&] { return GetForegroundWindow() == wnd.get(); });
    return wnd;
}

// quenhal.exe copied under another name into a folder of its own.
struct RenamedCopy {
    harness::TempFile file{"", "tool.new.exe"};
    bool ok = CopyFileA(harness::QuenhalExe().c_str(), file.Path().c_str(), FALSE) != 0;
};

TEST(Startup, ServesTheHostOrWarns) {
    Refhost host = StartRefhost();
    ASSERT_TRUE(host.wnd);
    const std::string h = Number(host.wnd), edit = Number(host.Edit());
    const std::string noWindow = "99999999";
    const std::string padded = std::string(8 - h.size(), '0') + h;
    ASSERT_FALSE(IsWindow(handover::WindowFromNumber(noWindow)));

    struct Case {
        std::string commandLine;
        bool hostInForeground;
        bool serves;
    };
    const Case cases[] = {
        {"/w=" + h, false, true},
        {"/W=" + h, false, true},
        {"other /w=" + h + " /w=" + edit, false, true}, // the first match decides
        {"", true, true},                               // no switch: the foreground host
        {"/w=0", true, true},
        {"/w=abc /w=" + edit, true, true}, // a match without digits: no switch
        {"/w=-" + h, false, true},         // a minus sign is skipped like a letter
        {"", false, false},
        {"/w=" + edit, true, false}, // a window of another class; no second try
        {"/w=" + noWindow, true, false},
        {"/w=" + padded + "7", false, true}, // a ninth digit is not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine + (c.hostInForeground ? ", host in front" : ", host behind"));
        UniqueWindow front;
        if (c.hostInForeground) {
            SetForegroundWindow(host.wnd);
            ASSERT_TRUE(harness::WaitUntil([&] { return GetForegroundWindow() == host.wnd; }));
        } else {
            front = ForegroundNonHost();
            ASSERT_NE(GetForegroundWindow(), host.wnd);
        }

        Process addon = Process::StartCommandLine(harness::QuenhalExe(), c.commandLine);
        ASSERT_TRUE(addon);
        if (!c.serves) {
            ExpectWarningThenExit(addon, "quenhal");
            EXPECT_FALSE(MutexExists(AddonMutex("quenhal", host.wnd)));
            continue;
        }
        HWND application = WaitServing(addon, "quenhal", host.wnd);
        ASSERT_TRUE(application) << "does not serve the host";
        EXPECT_TRUE(harness::WaitUntil([&] {
            return GetWindowLongA(application, GWL_EXSTYLE) == WS_EX_TOOLWINDOW;
        })) << std::hex
            << GetWindowLongA(application, GWL_EXSTYLE);
        EXPECT_FALSE(IsWindowVisible(application));
        CloseAndExpectExit(addon, application);
        EXPECT_TRUE(
            harness::WaitUntil([&] { return !MutexExists(AddonMutex("quenhal", host.wnd)); }));
    }
}

TEST(Startup, WarningCaptionIsTheExecutablesBaseName) {
    RenamedCopy copy;
    ASSERT_TRUE(copy.ok);
    UniqueWindow front = ForegroundNonHost();
    Process addon = Process::Start(copy.file.Path());
    ASSERT_TRUE(addon);
    ExpectWarningThenExit(addon, "tool.new");
}

TEST(Startup, OneCopyPerHostAndExecutableName) {
    Refhost host = StartRefhost();
    Refhost otherHost = StartRefhost();
    ASSERT_TRUE(host.wnd && otherHost.wnd);
    RenamedCopy copy;
    ASSERT_TRUE(copy.ok);
    const std::vector<std::string> forHost = {"/w=" + Number(host.wnd)};

    Process first = Process::Start(harness::QuenhalExe(), forHost);
    HWND firstApplication = WaitServing(first, "quenhal", host.wnd);
    ASSERT_TRUE(firstApplication);

    // A second copy for the same host ends at once, silently (a box would
    // keep it from ending).
    Process second = Process::Start(harness::QuenhalExe(), forHost);
    EXPECT_EQ(second.WaitExit(), 0u);
    EXPECT_TRUE(first.Running());

    // Another name, or another host: they run beside it.
    Process renamed = Process::Start(copy.file.Path(), forHost);
    EXPECT_TRUE(WaitServing(renamed, "tool.new", host.wnd));
    Process forOther = Process::Start(harness::QuenhalExe(), {"/w=" + Number(otherHost.wnd)});
    EXPECT_TRUE(WaitServing(forOther, "quenhal", otherHost.wnd));
    EXPECT_TRUE(first.Running() && renamed.Running() && forOther.Running());

    // The mutex goes with the process: a new copy may then serve the host.
    CloseAndExpectExit(first, firstApplication);
    Process again = Process::Start(harness::QuenhalExe(), forHost);
    EXPECT_TRUE(WaitServing(again, "quenhal", host.wnd));
}

} // namespace

namespace {

TEST(Startup, TheHostsToolsMenuStartsTheAddOnForItself) {
    Refhost host = StartRefhost({"--addon", harness::QuenhalExe(), "--start-addon"});
    ASSERT_TRUE(host.wnd);
    EXPECT_TRUE(harness::WaitUntil([&] { return MutexExists(AddonMutex("quenhal", host.wnd)); }));
}

} // namespace
