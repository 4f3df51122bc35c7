// The program's entry: find the host window to serve, refuse to run without
// one, let one copy run per host window and executable name, then run the
// application with its two forms.
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include "forms/unit1.h"
#include "forms/unit2.h"
#include "morvane.h"
#include "ui/application.h"
#include "startup_logic.h"
#include "win_handles.h"

#include <cstdint>
#include <string>

namespace {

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

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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

    TApplication Application;
    Application.Initialize();
    // The whole extended style, not added to it: a tool window gets no taskbar button.
    SetWindowLongA(Application.Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    Application.ShowMainForm = false;
    // The first form is the main form; creating it docks its toolbar into the host.
    Application.CreateForm(Form1);
    Application.CreateForm(Form2);
    Application.Run();
    return 0;
}
