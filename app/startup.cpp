#include "app/startup.h"

#include "app/startup_logic.h"
#include "forms/toolbar_form.h"
#include "hostlink/morvane.h"
#include "ui/application.h"
#include "win32/command_line.h"
#include "win32/handles.h"
#include "win32/paths.h"

#include <cstdint>
#include <string>

namespace {

void CharLowerBytes(std::string& bytes) {
    if (!bytes.empty()) CharLowerBuffA(bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::uint64_t GetSwitchNumber(std::string_view prefix) {
    return SwitchNumber(SplitCommandLine(GetCommandLineA()), prefix, CharLowerBytes);
}

// The host to serve: the window that "/w=" names, else the one in the
// foreground at start. A number past 32 bits names no window; once the
// switch gives a number, the foreground window is not tried.
HWND HostToServe() {
    const HWND foreground = ForegroundMorvaneWindow();
    const std::uint64_t number = GetSwitchNumber("/w=");
    if (number == 0) return foreground;
    if (number > UINT32_MAX) return nullptr;
    return WindowFromNumber(static_cast<std::uint32_t>(number));
}

} // namespace

int RunAddon(const std::function<void(ToolbarForm&)>& started) {
    const HWND host = HostToServe();
    const std::string exeBaseName = ExeBaseName(OwnExePath());
    if (!IsMorvaneWindow(host)) {
        MessageBoxA(nullptr, WarningText().c_str(), exeBaseName.c_str(), MB_OK | MB_ICONWARNING);
        return 0;
    }

    // Made and tested in one step, so that of two copies started at the
    // same instant only one goes on. Never owned: its name alone tells later
    // copies that this host is served, for as long as this process lives.
    const std::string mutexName =
        MutexName(exeBaseName, HandleNumber(reinterpret_cast<std::uintptr_t>(host)));
    SetLastError(ERROR_SUCCESS);
    const UniqueHandle mutex{CreateMutexA(nullptr, FALSE, mutexName.c_str())};
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0; // another copy serves this host

    Application application;
    // The whole extended style, not added to it: a tool window gets no taskbar button.
    SetWindowLongA(application.Handle(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    ToolbarForm toolbar(application, host);
    if (started) started(toolbar);
    // The main form is never shown: all the user sees is its bar.
    application.Run(toolbar);
    return 0;
}
