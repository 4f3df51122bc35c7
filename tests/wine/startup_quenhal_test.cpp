// quenhal's start-up as a person sees it: which host it serves, the warning
// box when there is none, and one running copy per host and executable name.
#include "tests/wine/fixtures/handover.h"
#include "tests/wine/harness.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <type_traits>

using handover::Refhost;
using handover::StartRefhost;
using harness::Number;
using harness::Process;

namespace {

const std::string kWarning =
    "Morvaneの[ツール]から実行して下さい。\r\n\r\n\r\n[Quenhal]\r\n2026\r\nQuenhal developers";

std::string AddonMutex(std::string_view exeBaseName, HWND host) {
    return MutexName(exeBaseName, HandleNumber(reinterpret_cast<std::uintptr_t>(host)));
}

bool MutexExists(const std::string& name) {
    return UniqueHandle(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str())) != nullptr;
}

// The add-on's hidden application window, once its mutex says that it
// serves the host.
HWND WaitServing(const Process& addon, std::string_view exeBaseName, HWND host) {
    if (!harness::WaitUntil([&] { return MutexExists(AddonMutex(exeBaseName, host)); })) {
        return nullptr;
    }
    return harness::WaitTopWindow({.pid = addon.Pid(), .className = "QuenhalApplication"});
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

// A copy of the add-on started with this process as its debugger and held
// at its call that makes the single-instance mutex, before the call runs:
// a breakpoint on CreateMutexA (at the same offset in the module that holds
// it here), checked against the name being made.
class HeldAtItsMutex {
  public:
    HeldAtItsMutex(const std::string& exe, const std::string& parameters) {
        std::string commandLine = "\"" + exe + "\" " + parameters;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &started)) {
            return;
        }
        process_.reset(started.hProcess);
        thread_.reset(started.hThread);
        held_ = RunToTheMutex();
    }
    ~HeldAtItsMutex() {
        if (!process_) return;
        TerminateProcess(process_.get(), 1);
        Release(5000);
    }

    bool Held() const { return held_; }

    // Lets it go on; its exit code once it has ended, or nothing when it
    // still runs after timeout.
    std::optional<DWORD> Release(harness::Ms timeout) {
        if (exited_) return exitCode_;
        if (held_) {
            ContinueDebugEvent(pending_.dwProcessId, pending_.dwThreadId, DBG_CONTINUE);
            held_ = false;
        }
        const DWORD end = GetTickCount() + timeout;
        DEBUG_EVENT event{};
        while (WaitForDebugEvent(&event, Remaining(end))) {
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
                exited_ = true;
                exitCode_ = event.u.ExitProcess.dwExitCode;
            }
            Continue(event);
            if (exited_) return exitCode_;
        }
        return std::nullopt;
    }

  private:
    static DWORD Remaining(DWORD end) {
        const auto left = static_cast<LONG>(end - GetTickCount());
        return left > 0 ? static_cast<DWORD>(left) : 0;
    }

    static void Continue(const DEBUG_EVENT& event) {
        DWORD status = DBG_CONTINUE;
        if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
            event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
            status = DBG_EXCEPTION_NOT_HANDLED; // the program's own
        }
        if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
            CloseHandle(event.u.CreateProcessInfo.hFile);
        if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) CloseHandle(event.u.LoadDll.hFile);
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }

    // Where CreateMutexA is in the debugged process: in the module of the
    // same name as the one that holds it here, at the same offset.
    std::uintptr_t RemoteCreateMutex() const {
        const auto local = reinterpret_cast<std::uintptr_t>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateMutexA"));
        HMODULE owner = nullptr;
        char ownerName[MAX_PATH] = {};
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCSTR>(local), &owner) ||
            !GetModuleBaseNameA(GetCurrentProcess(), owner, ownerName, sizeof ownerName)) {
            return 0;
        }
        HMODULE modules[256];
        DWORD bytes = 0;
        if (!EnumProcessModules(process_.get(), modules, sizeof modules, &bytes)) return 0;
        for (DWORD i = 0; i < bytes / sizeof(HMODULE); ++i) {
            char name[MAX_PATH] = {};
            GetModuleBaseNameA(process_.get(), modules[i], name, sizeof name);
            if (lstrcmpiA(name, ownerName) == 0) {
                return reinterpret_cast<std::uintptr_t>(modules[i]) +
                       (local - reinterpret_cast<std::uintptr_t>(owner));
            }
        }
        return 0;
    }

    std::string RemoteString(std::uintptr_t address) const {
        char text[128] = {};
        SIZE_T got = 0;
        ReadProcessMemory(process_.get(), reinterpret_cast<LPCVOID>(address), text, sizeof text - 1,
                          &got);
        return text;
    }

    // The name CreateMutexA was called with, the thread's instruction
    // pointer set back onto the call's first byte.
    std::string NameAtBreakpoint(HANDLE thread, std::uintptr_t at) const {
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
        if (!GetThreadContext(thread, &context)) return {};
#ifdef _WIN64
        context.Rip = at;
        const std::uintptr_t name = context.R8; // the third argument
#else
        context.Eip = static_cast<DWORD>(at);
        DWORD name = 0; // the third argument, after the return address
        ReadProcessMemory(process_.get(), reinterpret_cast<LPCVOID>(context.Esp + 12), &name,
                          sizeof name, nullptr);
#endif
        SetThreadContext(thread, &context);
        return name ? RemoteString(name) : std::string();
    }

    bool RunToTheMutex() {
        std::uintptr_t breakpoint = 0;
        std::uint8_t original = 0;
        const DWORD end = GetTickCount() + 3 * harness::kTimeout;
        DEBUG_EVENT event{};
        while (WaitForDebugEvent(&event, Remaining(end))) {
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
                exited_ = true;
                exitCode_ = event.u.ExitProcess.dwExitCode;
                Continue(event);
                return false;
            }
            const bool trap =
                event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT;
            const auto at = reinterpret_cast<std::uintptr_t>(
                event.u.Exception.ExceptionRecord.ExceptionAddress);
            if (trap && breakpoint == 0) {
                // The loader's stop, once the program's imports are in.
                breakpoint = RemoteCreateMutex();
                const std::uint8_t int3 = 0xCC;
                if (!breakpoint ||
                    !ReadProcessMemory(process_.get(), reinterpret_cast<LPCVOID>(breakpoint),
                                       &original, 1, nullptr) ||
                    !WriteProcessMemory(process_.get(), reinterpret_cast<LPVOID>(breakpoint), &int3,
                                        1, nullptr)) {
                    return false;
                }
                FlushInstructionCache(process_.get(), nullptr, 0);
            } else if (trap && at == breakpoint) {
                WriteProcessMemory(process_.get(), reinterpret_cast<LPVOID>(breakpoint), &original,
                                   1, nullptr);
                FlushInstructionCache(process_.get(), nullptr, 0);
                const UniqueHandle thread{
                    OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, event.dwThreadId)};
                const std::string name = NameAtBreakpoint(thread.get(), at);
                pending_ = event;
                return name.starts_with("Morvane_ToolBar_Application_");
            }
            Continue(event);
        }
        return false;
    }

    UniqueHandle process_, thread_;
    DEBUG_EVENT pending_{};
    bool held_ = false;
    bool exited_ = false;
    DWORD exitCode_ = 0;
};

TEST(Startup, ServesTheHostOrWarns) {
    Refhost host = StartRefhost();
    ASSERT_TRUE(host.wnd);
    const std::string h = Number(host.wnd), edit = Number(host.Edit());
    const std::string noWindow = "99999999";
    const std::string padded8 = std::string(8 - h.size(), '0') + h;
    const std::string padded10 = std::string(10 - h.size(), '0') + h;
    // The host's number plus 2^32: cut to 32 bits it would name the host.
    const std::string past32Bits = std::to_string((1ull << 32) + std::stoull(h));
    ASSERT_FALSE(IsWindow(handover::WindowFromDigits(noWindow)));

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
        {"/w=" + padded8 + "7", false, false}, // a ninth digit is read
        {"/w=" + padded10, false, true},       // ten digits: any 32-bit handle
        {"/w=" + padded10 + "7", false, true}, // an eleventh digit is not read
        {"/w=" + past32Bits, true, false},     // past 32 bits: no window, no second try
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

// Two copies started at the same instant: the first is held just as it
// makes its mutex, while the second starts and serves the host; then the
// first goes on. Only one may serve: the first ends, silently.
TEST(Startup, OfTwoCopiesStartedAtOnceOnlyOneServes) {
    Refhost host = StartRefhost();
    ASSERT_TRUE(host.wnd);
    const std::string forHost = "/w=" + Number(host.wnd);
    HeldAtItsMutex first(harness::QuenhalExe(), forHost);
    ASSERT_TRUE(first.Held()) << "the first copy was not held at its mutex";

    Process second = Process::Start(harness::QuenhalExe(), {forHost});
    HWND application = WaitServing(second, "quenhal", host.wnd);
    ASSERT_TRUE(application);
    EXPECT_EQ(first.Release(3000), 0u) << "the first copy went on beside the second";
    EXPECT_TRUE(second.Running());
    CloseAndExpectExit(second, application);
}

} // namespace

namespace {

TEST(Startup, TheHostsToolsMenuStartsTheAddOnForItself) {
    Refhost host = StartRefhost({"--addon", harness::QuenhalExe(), "--start-addon"});
    ASSERT_TRUE(host.wnd);
    EXPECT_TRUE(harness::WaitUntil([&] { return MutexExists(AddonMutex("quenhal", host.wnd)); }));
}

} // namespace
