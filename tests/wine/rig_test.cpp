// Proves the rig end to end with real processes: what the product's tests
// rely on works here, or these fail first and say so.
#include "tests/wine/harness.h"
#include "tests/wine/fixtures/rig_peer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace harness;

namespace {

Process StartPeer(std::vector<std::string> args) {
    return Process::Start(FixtureExe("rig_peer"), args);
}

// The host peer's window, once it shows: its children are made by then.
HWND WaitHost(const Process& host) {
    return WaitTopWindow({.pid = host.Pid(), .className = "RigHost", .visible = true});
}

std::string Handle(HWND wnd) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(wnd));
}

POINT Centre(HWND wnd) {
    RECT r = ScreenRect(wnd);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TEST(Rig, EveryProcessRunsWithCodePage932) {
    EXPECT_EQ(GetACP(), 932u);
    Process peer = StartPeer({"acp"});
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer.WaitExit(), 932u);
}

TEST(Rig, WindowDockedFromAnotherProcessIsDrawnAndTakesARealClick) {
    Process host = StartPeer({"host"});
    ASSERT_TRUE(host);
    HWND hostWnd = WaitHost(host);
    ASSERT_TRUE(hostWnd);
    HWND dock = FindChild(hostWnd, "RigDock");
    ASSERT_TRUE(dock);
    // Wine copies a window's drawing to the screen by bounding boxes, so a
    // host that is still drawing itself paints over a window docked in the
    // meantime: dock once the host shows on the screen.
    POINT dockCentre = Centre(dock);
    ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(dockCentre) == GetSysColor(COLOR_BTNSHADOW); }));

    Process docker = StartPeer({"dock", Handle(hostWnd)});
    ASSERT_TRUE(docker);
    HWND docked = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (docked = FindChild(dock, "RigDocked")) != nullptr; }));
    EXPECT_EQ(WindowPid(docked), docker.Pid());

    POINT centre = Centre(docked);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(centre) == kRigIdle; }))
        << "the docked window is not drawn; pixel " << std::hex << ScreenPixel(centre);

    ASSERT_TRUE(Click(centre));
    EXPECT_TRUE(WaitUntil([&] { return WindowText(docked) == "clicks=1"; }));
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(centre) == kRigClicked; }))
        << "pixel " << std::hex << ScreenPixel(centre);

    // Closing the host takes the docked window down with it.
    ASSERT_TRUE(Post(hostWnd, WM_CLOSE));
    EXPECT_EQ(host.WaitExit(), 0u);
    EXPECT_EQ(docker.WaitExit(), 1u);
}

TEST(Rig, MessageBoxIsReadAndPressed) {
    Process peer = StartPeer({"msgbox"});
    ASSERT_TRUE(peer);
    auto box = WaitMessageBox(peer.Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, kRigCaption);
    EXPECT_EQ(box->text, kRigText);
    ASSERT_TRUE(PressButton(box->wnd, IDOK));
    EXPECT_EQ(peer.WaitExit(), static_cast<DWORD>(IDOK));
}

TEST(Rig, ShiftJisTextCrossesProcessesThroughWindowText) {
    Process host = StartPeer({"host"});
    ASSERT_TRUE(host);
    HWND hostWnd = WaitHost(host);
    ASSERT_TRUE(hostWnd);
    HWND edit = FindChild(hostWnd, "Edit");
    ASSERT_TRUE(edit);

    // The same bytes come back, and they were read as Shift_JIS, not as some
    // other single-byte code page that would also give them back unchanged.
    EXPECT_EQ(WindowText(edit), kRigText);
    wchar_t wide[64] = {};
    ASSERT_TRUE(SendMessageTimeoutW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(wide),
                                    SMTO_ABORTIFHUNG, 5000, nullptr));
    EXPECT_STREQ(wide, kRigTextWide);

    const std::string sent = "表ソ\\ｱｲｳ";
    ASSERT_TRUE(Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sent.c_str())));
    EXPECT_EQ(WindowText(edit), sent);
}
