// The host-link unit against real windows: look-alike windows of this test
// process where only the class counts, refhost where the host's side counts,
// and the handover fixture where a text crosses from one process to another.
#include "tests/wine/fixtures/handover.h"
#include "tests/wine/harness.h"
#include "hostlink/morvane.h"
#include "refhost/refhost_control.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

using handover::Refhost;
using handover::StartRefhost;
using harness::Process;

namespace {

// Counts the host's private messages that reach a window of this process.
LRESULT CALLBACK CountingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MORVANE_STATE || msg == WM_MORVANE_TEXT) {
        // The user data must already point to an int when one of these messages arrives; LookAlike
        // sets it for its main window only, not for the children.
        ++*reinterpret_cast<int*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        // By the state table tested below, an answer of 3 reads as state 5, so a query that got
        // through would also show as something other than the expected 0.
        return 3;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

void RegisterClassOnce(const char* name) {
    WNDCLASSA wc{};
    // A class already known is left alone, so one name can serve for several windows.
    if (GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) return;
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

HWND CreateWindowOfClass(const char* cls, HWND parent, const char* text = "") {
    RegisterClassOnce(cls);
    // The parent decides the style: with one the window becomes a child, without one a top-level
    // window. It is created without WS_VISIBLE, so a test that needs it on screen has to show it.
    return CreateWindowExA(0, cls, text, parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 100, 100, parent,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

// A top-level window of some class with all of the host's named children.
// Class names are matched without regard to case when windows are made, so
// this process never registers the host's own class: refhost plays the host.
struct LookAlike {
    UniqueWindow main;
    int privateMessages = 0;

    explicit LookAlike(const char* cls) : main(CreateWindowOfClass(cls, nullptr)) {
        // The window keeps the address of the counter, so a LookAlike must stay where it was
        // built. Messages during creation come before this and are not counted.
        SetWindowLongPtrA(main.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&privateMessages));
        // With all three children in place and given a text, an empty answer can only come from
        // the main window's class being refused. Their handles are not kept, because destroying
        // the parent destroys them too.
        for (const char* child :
             {MorvaneExeNameClass, MorvaneIniFilePathClass, MorvaneToolbarClass}) {
            CreateWindowOfClass(child, main.get(), "C:\\x.exe");
        }
    }
};

// Builds the entry that refhost is expected to log for one hand-over: Record(1, 6, "abcde") is
// "mode=1 lparam=6 len=5", a newline, "abcde" and a newline. lparam is given apart from the text
// because the two differ when the text is cut at a NUL.
std::string Record(std::int32_t mode, long long lparam, std::string_view text) {
    char head[80];
    std::snprintf(head, sizeof head, "mode=%d lparam=%lld len=%zu\n", mode, lparam, text.size());
    return head + std::string(text) + "\n";
}

// Returns the fixture's exit code. A fixture that cannot start gives ~0u and one that runs out of
// time STILL_ACTIVE, both different from the 0 that stands for success.
DWORD RunHandover(const std::vector<std::string>& args) {
    Process fixture = Process::Start(harness::FixtureExe("handover"), args);
    return fixture ? fixture.WaitExit().value_or(STILL_ACTIVE) : ~0u;
}

DWORD Insert(HWND host, std::string_view text) {
    // A command line ends at its first NUL and is split at blanks, so the text travels through Hex
    // instead of as it is.
    return RunHandover({"insert", harness::Number(host), handover::Hex(text)});
}

// A refhost that logs every hand-over to a file of its own.
struct LoggingHost {
    // Declared before host because the host's command line needs its path. Members are destroyed
    // in reverse, so the host goes before its log file.
    harness::TempFile logFile{"", "handover.log"};
    Refhost host = StartRefhost({"--log", logFile.Path()});

    std::optional<std::string> Log() const { return harness::ReadFileBytes(logFile.Path()); }
    void Reset() const {
        // The log is deleted and not just emptied, so that Log() gives nothing until the next
        // hand-over writes it afresh. An empty result therefore means that none took place.
        DeleteFileA(logFile.Path().c_str());
        harness::Send(host.wnd, WM_REFHOST_CONTROL, RefhostClearDocument);
    }
};

// ---- Which window is a host main window

TEST(HostLink, LookAlikesAreNoHostAndGetNothingSent) {
    // Class names share one case-blind atom table: while "tmorvanemainform"
    // is registered, a host window's class reads back in that spelling, and
    // a host already running would lend its spelling to the look-alike.
    ASSERT_FALSE(FindWindowA("TMorvaneMainForm", nullptr)) << "a host runs already";
    // One name differs only in case, one is longer, one is shorter and one has an extra first
    // letter, so a match that ignores case or compares only part of the name is caught.
    for (const char* cls :
         {"tmorvanemainform", "TMorvaneMainForm2", "TMorvaneMainFor", "XTMorvaneMainForm"}) {
        SCOPED_TRACE(cls);
        {
            LookAlike window(cls);
            ASSERT_TRUE(window.main);
            EXPECT_FALSE(IsMorvaneWindow(window.main.get()));
            EXPECT_EQ(static_cast<int>(QueryMorvaneState(window.main.get())), 0);
            EXPECT_EQ(GetMorvaneExeName(window.main.get()), "");
            EXPECT_EQ(GetMorvaneIniFilePath(window.main.get()), "");
            SendMorvaneText(window.main.get(), "abc", 1);
            EXPECT_EQ(window.privateMessages, 0);
            // The toolbar is looked for in any window.
            EXPECT_TRUE(FindMorvaneToolbar(window.main.get()));
        }
        // A class cannot be unregistered while a window of it exists, hence the inner block that
        // ends the LookAlike first. Leaving the class behind would keep its spelling registered
        // for the tests that follow.
        UnregisterClassA(cls, GetModuleHandleA(nullptr));
    }
}

TEST(HostLink, NoWindowGivesNothing) {
    // A top-level window of the toolbar's class must not be taken for the
    // toolbar of "no window".
    UniqueWindow topLevelToolbar(CreateWindowOfClass("TToolbar", nullptr));
    // Shows that the trap works: a search with a null parent does find this window, so the null
    // expected from FindMorvaneToolbar below means something.
    ASSERT_TRUE(FindWindowExA(nullptr, nullptr, "TToolbar", nullptr));

    EXPECT_FALSE(IsMorvaneWindow(nullptr));
    EXPECT_EQ(static_cast<int>(QueryMorvaneState(nullptr)), 0);
    EXPECT_EQ(GetMorvaneExeName(nullptr), "");
    EXPECT_EQ(GetMorvaneIniFilePath(nullptr), "");
    EXPECT_EQ(FindMorvaneToolbar(nullptr), nullptr);
    // There is no result to compare; the call only has to return.
    SendMorvaneText(nullptr, "abc", 1);
}

TEST(HostLink, StartsWithTheForegroundWindowWhenItIsAHost) {
    Refhost host = StartRefhost();
    ASSERT_TRUE(host.wnd);
    // The foreground window changes some time after the host's window appears, so it is waited
    // for.
    ASSERT_TRUE(harness::WaitUntil([&] { return GetForegroundWindow() == host.wnd; }));
    // The fixture reports the window it found as its exit code, which has 32 bits; window handles
    // fit in that.
    EXPECT_EQ(RunHandover({"startup-window"}),
              static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(host.wnd)));

    // The host is still running while another window is in front, so the 0 below shows that only
    // the foreground window counts and no other host is searched for.
    UniqueWindow other(CreateWindowOfClass("TSomeEditor", nullptr));
    ShowWindow(other.get(), SW_SHOW);
    SetForegroundWindow(other.get());
    ASSERT_TRUE(harness::WaitUntil([&] { return GetForegroundWindow() == other.get(); }));
    EXPECT_EQ(RunHandover({"startup-window"}), 0u);
}

// ---- Asking the host

TEST(HostLink, StateAnswersMapAsTheTableSays) {
    Refhost host = StartRefhost({"--state", "10"});
    ASSERT_TRUE(host.wnd);
    EXPECT_TRUE(IsMorvaneWindow(host.wnd));
    // A child window of the host is not taken for the host.
    EXPECT_FALSE(IsMorvaneWindow(host.Edit()));
    EXPECT_EQ(static_cast<int>(QueryMorvaneState(host.wnd)), 4);

    struct Case {
        std::int32_t answer;
        int state;
    };
    // Answers 0 to 2 map to one more, 3 to 9 to two more, and 10 to 4, the number left free
    // between them. Anything outside 0 to 10 gives 1, including negative numbers and both ends of
    // the int range.
    const Case cases[] = {
        {0, 1},  {1, 2},  {2, 3},  {3, 5},  {4, 6},  {5, 7},       {6, 8},       {7, 9},
        {8, 10}, {9, 11}, {10, 4}, {11, 1}, {-1, 1}, {INT_MAX, 1}, {INT_MIN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_TRUE(harness::Send(host.wnd, WM_REFHOST_CONTROL, RefhostSetState, c.answer));
        // The count is taken on both sides of the query, since the host keeps counting across
        // rows. A difference of 0 would mean a remembered answer, 2 a repeated question.
        const auto before = harness::Send(host.wnd, WM_REFHOST_CONTROL, RefhostCountStateQueries);
        EXPECT_EQ(static_cast<int>(QueryMorvaneState(host.wnd)), c.state);
        const auto after = harness::Send(host.wnd, WM_REFHOST_CONTROL, RefhostCountStateQueries);
        ASSERT_TRUE(before && after);
        EXPECT_EQ(*after - *before, 1); // asked once, afresh
    }
}

TEST(HostLink, ChildWindowTextsAreReadUpTo255Bytes) {
    const std::string ini = "C:\\Morvane\\morvane.ini";
    const std::string exe = harness::RefhostExe();
    std::string long255;
    while (long255.size() < 255) long255 += "0123456789";
    // Ten digits at a time reach 260, so the last five are cut off.
    long255.resize(255);

    struct Case {
        std::vector<std::string> args;
        std::string exeName, iniPath;
        bool toolbar;
    };
    // Each row disturbs at most one child window, and the other columns check that the rest are
    // still read correctly. The two --long-text rows expect exactly 255 bytes.
    const Case cases[] = {
        {{"--ini", ini}, exe, ini, true},
        {{"--ini", ini, "--omit", "TMorvaneExeName"}, "", ini, true},
        {{"--ini", ini, "--omit", "TMorvaneIniFilePath"}, exe, "", true},
        {{"--ini", ini, "--long-text", "TMorvaneExeName"}, long255, ini, true},
        {{"--ini", ini, "--long-text", "TMorvaneIniFilePath"}, exe, long255, true},
        {{"--ini", ini, "--omit", "TToolbar"}, exe, ini, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The children are chosen on the command line, so each row needs a refhost of its own.
        Refhost host = StartRefhost(c.args);
        ASSERT_TRUE(host.wnd);
        EXPECT_EQ(GetMorvaneExeName(host.wnd), c.exeName);
        EXPECT_EQ(GetMorvaneIniFilePath(host.wnd), c.iniPath);
        HWND toolbar = FindMorvaneToolbar(host.wnd);
        EXPECT_EQ(toolbar != nullptr, c.toolbar);
        if (toolbar) {
            EXPECT_EQ(harness::ClassName(toolbar), "TToolbar");
        }
    }
}

// ---- Handing a text over

TEST(HandOver, TheHostGetsTheTextUpToItsFirstNul) {
    LoggingHost logging;
    ASSERT_TRUE(logging.host.wnd);
    // In code page 932 the second byte of both ソ and 表 is 0x5C, the backslash, so code that treats
    // the text as single bytes would damage it. The half-width kana take one byte each. Sizes
    // below count bytes, not characters.
    const std::string sjis = "日本語のテキスト\r\nｱｲｳ ソ表\r\n";

    struct Case {
        const char* name;
        std::string mode; // "insert", or the number to send
        std::string text;
        std::string log, document;
    };
    // lparam is the full length with its closing NUL, while the logged text stops at the first
    // NUL: "ab", NUL, "de" gives lparam 6 and len 2. That row states its length of 5 because the
    // literal alone would end at the NUL. Modes other than 1 reach the log but leave the document
    // empty.
    const Case cases[] = {
        {"empty", "insert", "", Record(1, 1, ""), ""},
        {"five bytes", "insert", "abcde", Record(1, 6, "abcde"), "abcde"},
        {"NUL at the third byte", "insert", std::string("ab\0de", 5), Record(1, 6, "ab"), "ab"},
        {"Shift_JIS", "insert", sjis, Record(1, sjis.size() + 1, sjis), sjis},
        {"mode 1 sent", "1", "xyz", Record(1, 4, "xyz"), "xyz"},
        {"mode 2 is not inserted", "2", "xyz", Record(2, 4, "xyz"), ""},
        {"mode -1 is not inserted", "-1", "xyz", Record(-1, 4, "xyz"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logging.Reset();
        const std::string target = harness::Number(logging.host.wnd);
        // "insert" goes through the fixture's insert command, any other mode through its send
        // command with the number as given, which allows modes that insert does not use.
        const DWORD exit = c.mode == "insert"
                               ? Insert(logging.host.wnd, c.text)
                               : RunHandover({"send", target, c.mode, handover::Hex(c.text)});
        EXPECT_EQ(exit, 0u);
        EXPECT_EQ(logging.Log().value_or("(no hand-over)"), c.log);
        EXPECT_EQ(logging.host.Document(), c.document);
    }
}

TEST(HandOver, TextGoesInAtTheCursor) {
    Refhost host = StartRefhost();
    ASSERT_TRUE(host.wnd);
    ASSERT_TRUE(harness::Send(host.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("[]")));
    // Puts the cursor between the brackets with nothing selected. The first text leaves it behind
    // "abc", which is why the second follows there and does not land in front.
    ASSERT_TRUE(harness::Send(host.Edit(), EM_SETSEL, 1, 1));
    EXPECT_EQ(Insert(host.wnd, "abc"), 0u);
    EXPECT_EQ(Insert(host.wnd, "de"), 0u);
    EXPECT_EQ(host.Document(), "[abcde]");
}

TEST(HandOver, ABlockThatAlreadyExistsIsUsedOnlyWhenTheTextFits) {
    LoggingHost logging;
    ASSERT_TRUE(logging.host.wnd);
    // The name is derived from the host's window handle, so the sender arrives at the same name
    // and meets this block instead of making a new one.
    const std::string name =
        MapName(HandleNumber(reinterpret_cast<std::uintptr_t>(logging.host.wnd)));

    // As if the host still held a small block from an earlier hand-over.
    const UniqueHandle block(
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str()));
    ASSERT_TRUE(block);
    struct Unmap {
        void operator()(void* v) const { UnmapViewOfFile(v); }
    };
    // A length of 0 maps the whole block. The view is declared after the handle and so is unmapped
    // before it is closed.
    const std::unique_ptr<void, Unmap> view(MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_TRUE(view);
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_TRUE(VirtualQuery(view.get(), &info, sizeof info));
    const std::size_t real = info.RegionSize; // 16 bytes asked, a whole page held
    char* bytes = static_cast<char*>(view.get());

    struct Case {
        std::size_t length;
        bool handedOver;
    };
    // The text needs one byte more for its NUL. With a page of 4096 bytes, 4095 characters just
    // fit and 4096 do not.
    const Case cases[] = {{10, true}, {real - 1, true}, {real, false}, {real + 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        logging.Reset();
        // The texts hold only a to z, so each 'Z' still there afterwards marks a byte that was not
        // written.
        std::memset(bytes, 'Z', real);
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);

        // The fixture exits with 0 in both cases, so only the log, the document and the block tell
        // whether the text was handed over.
        EXPECT_EQ(Insert(logging.host.wnd, text), 0u);
        const std::string after(bytes, real);
        if (c.handedOver) {
            EXPECT_EQ(logging.Log().value_or("(no hand-over)"), Record(1, c.length + 1, text));
            EXPECT_EQ(logging.host.Document(), text);
            EXPECT_TRUE(after.compare(0, c.length + 1, text + '\0') == 0);
            // Nothing past the NUL may change. For the longest fitting text the search starts at
            // the end of the block and finds nothing by definition.
            EXPECT_EQ(after.find_first_not_of('Z', c.length + 1), std::string::npos);
        } else {
            EXPECT_FALSE(logging.Log()) << "nothing is sent";
            EXPECT_EQ(logging.host.Document(), "");
            EXPECT_EQ(after.find_first_not_of('Z'), std::string::npos) << "nothing is written";
        }
    }
}

} // namespace

namespace {

// ---- refhost's own toolbar, as the add-on's tests steer it

TEST(Refhost, ToolbarLeavesRoomAndCanBeHiddenShownAndDestroyed) {
    Refhost host = StartRefhost();
    ASSERT_TRUE(host.wnd);
    HWND toolbar = FindMorvaneToolbar(host.wnd);
    ASSERT_TRUE(toolbar);
    // This message carries no pointer, so a plain Send is enough; the rectangle below needs memory
    // in refhost's process.
    const auto buttons = harness::Send(toolbar, TB_BUTTONCOUNT);
    ASSERT_TRUE(buttons && *buttons > 0);
    const auto last = harness::ToolbarItemRect(toolbar, static_cast<int>(*buttons) - 1);
    ASSERT_TRUE(last);
    EXPECT_LE(last->right, 314) << "the add-on's bar goes at 314..460";

    // True only when refhost answers exactly 1, so a timeout counts as a refusal.
    const auto control = [&](RefhostCommand command) {
        return harness::Send(host.wnd, WM_REFHOST_CONTROL, command).value_or(0) == 1;
    };
    ASSERT_TRUE(control(RefhostHideToolbar));
    EXPECT_FALSE(IsWindowVisible(toolbar));
    ASSERT_TRUE(control(RefhostShowToolbar));
    EXPECT_TRUE(IsWindowVisible(toolbar));
    // Hiding left the window in place, so the same handle could be shown again. Destroying ends
    // the handle itself, and a new search must then find no toolbar either.
    ASSERT_TRUE(control(RefhostDestroyToolbar));
    EXPECT_FALSE(IsWindow(toolbar));
    EXPECT_EQ(FindMorvaneToolbar(host.wnd), nullptr);
}

} // namespace
