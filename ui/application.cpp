#include "ui/application.h"

#include "ui/ui_logic.h"
#include "win32/handles.h"
#include "win32/paths.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>

namespace {
constexpr char ApplicationClass[] = "QuenhalApplication";

// After one of our dialogs goes, the controls are drawn again this often, for
// this many times.
constexpr UINT_PTR LateRedrawTimer = 1;
constexpr UINT LateRedrawInterval = 250;
constexpr int LateRedraws = 12;

// A dialog of the system's dialog class, ended with 0: no file chosen, no
// button pressed.
BOOL CALLBACK EndSystemDialog(HWND wnd, LPARAM) {
    char className[16] = "";
    GetClassNameA(wnd, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0) EndDialog(wnd, 0);
    return TRUE;
}
} // namespace

Application::Application() : title_(ApplicationTitle(OwnExePath())) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // It stands for the program and owns the forms' windows; it never shows.
    RegisterObjectClass(ApplicationClass, ObjectWindowProc<Application>);
    // No caption or frame: the system would add WS_EX_WINDOWEDGE to whatever
    // extended style the start-up gives it.
    handle_.reset(CreateWindowExA(0, ApplicationClass, title_.c_str(), WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), this));
}

void Application::AddForm(ManagedForm& form) {
    forms_.push_back(&form);
}

void Application::RemoveForm(ManagedForm& form) {
    std::erase(forms_, &form);
    if (mainForm_ == &form) mainForm_ = nullptr;
    if (ModalForm == &form) ModalForm = nullptr;
}

void Application::Run(ManagedForm& mainForm) {
    mainForm_ = &mainForm;
    while (!terminated_) HandleMessage();
}

void Application::Terminate() {
    terminated_ = true;
    // The system's dialogs (the open dialog, the message boxes) are ended
    // here, in case one's loop does not end at the quit message below; our
    // own forms' loops see terminated_.
    EnumThreadWindows(GetCurrentThreadId(), EndSystemDialog, 0);
    // Wakes whichever loop is waiting, a system dialog's included.
    PostQuitMessage(0);
}

void Application::HandleMessage() {
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
        terminated_ = true;
        return;
    }
    bool handled = false;
    if (OnMessage) RunEvent([&] { OnMessage(msg, handled); });
    if (handled) return;
    if (ModalForm && IsDialogMessageA(ModalForm->Handle(), &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

int Application::ShowMessageBox(const char* text, const char* caption, UINT flags) {
    if (terminated_) return IDCANCEL;
    const int result = ::MessageBoxA(Handle(), text, caption, flags);
    RedrawControls();
    return terminated_ ? IDCANCEL : result;
}

// Wine repaints a host window that comes back into view from its own copy,
// without asking a child window of another process to paint itself. It does
// so when the host gets to it, which for a slow host (seen under emulation)
// is after the first redraw here: that copy then wipes the bar, so the bar is
// drawn again for a few seconds.
void Application::RedrawControls() {
    for (ManagedForm* form : forms_) form->RedrawControls();
    lateRedraws_ = LateRedraws;
    SetTimer(Handle(), LateRedrawTimer, LateRedrawInterval, nullptr);
}

void Application::OnTimer(HWND wnd, UINT id) {
    if (id != LateRedrawTimer) return;
    for (ManagedForm* form : forms_) form->RedrawControls();
    if (--lateRedraws_ <= 0) KillTimer(wnd, LateRedrawTimer);
}

void Application::RunEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e.what());
    }
}

void Application::ShowException(const char* message) {
    ShowMessageBox(ErrorBoxText(message).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

// Closing the program's window closes the main form, which ends the program.
void Application::OnClose(HWND) {
    if (mainForm_)
        mainForm_->Close();
    else
        Terminate();
}

LRESULT Application::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        HANDLE_MSG(wnd, WM_CLOSE, OnClose);
        HANDLE_MSG(wnd, WM_TIMER, OnTimer);
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}
