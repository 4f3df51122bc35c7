// The program's entry: find the host window to serve, refuse to run without
// one, let one copy run per host window and executable name, then run the
// message loop behind a hidden application window.
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
#include <windowsx.h>

#include "morvane.h"
#include "startup_logic.h"
#include "win_handles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace {

constexpr char ApplicationClass[] = "TApplication";

struct WindowDestroyer {
    void operator()(HWND wnd) const {
        if (IsWindow(wnd)) DestroyWindow(wnd);
    }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

std::string OwnExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

void CharLowerBytes(std::string& bytes) {
    if (!bytes.empty()) CharLowerBuffA(bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::int32_t GetSwitchNumber(std::string_view prefix) {
    return SwitchNumber(SplitCommandLine(GetCommandLineA()), prefix, CharLowerBytes);
}

void Application_OnDestroy(HWND) {
    PostQuitMessage(0);
}

LRESULT CALLBACK ApplicationProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) { HANDLE_MSG(wnd, WM_DESTROY, Application_OnDestroy); }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

// The toolkit's Application.Initialize: a hidden top-level window that stands
// for the program; closing it ends the message loop.
HWND CreateApplicationWindow(HINSTANCE instance, const std::string& title) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ApplicationProc;
    wc.hInstance = instance;
    wc.lpszClassName = ApplicationClass;
    RegisterClassA(&wc);
    // No caption or frame: the system would add WS_EX_WINDOWEDGE to the
    // extended style that start-up sets.
    return CreateWindowExA(0, ApplicationClass, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, instance, nullptr);
}

void RunMessageLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const std::string exeBaseName = ExeBaseName(OwnExePath());

    // A switch replaces the foreground window found at start, untested here.
    if (const std::int32_t window = GetSwitchNumber("/w="); window != 0) {
        MorvaneWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
    }
    if (!IsMorvaneWindow(MorvaneWindow)) {
        MessageBoxA(nullptr, WarningText().c_str(), exeBaseName.c_str(), MB_OK | MB_ICONWARNING);
        return 0;
    }

    const std::string mutexName =
        MutexName(exeBaseName, HandleNumber(reinterpret_cast<std::uintptr_t>(MorvaneWindow)));
    if (const UniqueHandle running{OpenMutexA(MUTEX_ALL_ACCESS, FALSE, mutexName.c_str())}) {
        return 0; // another copy serves this host
    }
    // Never owned, never tested: its name alone tells later copies that this
    // host is served, for as long as this process lives.
    const UniqueHandle mutex{CreateMutexA(nullptr, FALSE, mutexName.c_str())};

    const UniqueWindow application{CreateApplicationWindow(instance, exeBaseName)};
    if (!application) return 0;
    // The whole extended style, not added to it: a tool window gets no taskbar button.
    SetWindowLongA(application.get(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);

    // Form1 (the main form, never shown) and then Form2 are created here.

    RunMessageLoop();
    return 0;
}
