#include "ui/application.h"

#include "ui/ui_logic.h"

#include <commctrl.h>
#include <windowsx.h>

#include <exception>

namespace {

constexpr char ApplicationClass[] = "TApplication";

// After one of our dialogs goes, the controls are drawn again this often, for
// this many times.
constexpr UINT_PTR LateRedrawTimer = 1;
constexpr UINT LateRedrawInterval = 250;
constexpr int LateRedraws = 12;

std::string OwnExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

} // namespace

TApplication::~TApplication() {
    // Later forms may refer to earlier ones: take them down newest first.
    while (!forms_.empty()) forms_.pop_back();
}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    title_ = ApplicationTitle(OwnExePath());
    // It stands for the program and owns the forms; it never shows.
    RegisterObjectClass(ApplicationClass, ObjectWindowProc<TApplication>);
    // No caption or frame: the system would add WS_EX_WINDOWEDGE to whatever
    // extended style the start-up gives it.
    handle_.reset(CreateWindowExA(0, ApplicationClass, title_.c_str(), WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), this));
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    TForm& created = *form;
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = &created;
    RunEvent([&] {
        if (created.OnCreate) created.OnCreate();
    });
}

void TApplication::Run() {
    if (ShowMainForm && mainForm_) mainForm_->Show();
    while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
    terminated_ = true;
    // Wakes whichever loop is waiting, a system dialog's included.
    PostQuitMessage(0);
}

void TApplication::HandleMessage() {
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

int TApplication::MessageBox(const char* text, const char* caption, UINT flags) {
    const int result = ::MessageBoxA(Handle(), text, caption, flags);
    RedrawControls();
    return result;
}

// Wine repaints a host window that comes back into view from its own copy,
// without asking a child window of another process to paint itself. It does
// so when the host gets to it, which for a slow host (seen under emulation)
// is after the first redraw here: that copy then wipes the bar, so the bar is
// drawn again for a few seconds.
void TApplication::RedrawControls() {
    for (const auto& form : forms_) form->RedrawControls();
    lateRedraws_ = LateRedraws;
    SetTimer(Handle(), LateRedrawTimer, LateRedrawInterval, nullptr);
}

void TApplication::OnTimer(HWND wnd, UINT id) {
    if (id != LateRedrawTimer) return;
    for (const auto& form : forms_) form->RedrawControls();
    if (--lateRedraws_ <= 0) KillTimer(wnd, LateRedrawTimer);
}

void TApplication::RunEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e.what());
    }
}

void TApplication::ShowException(const char* message) {
    MessageBox(ErrorBoxText(message).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

// Closing the program's window closes the main form, which ends the program.
void TApplication::OnClose(HWND) {
    if (mainForm_)
        mainForm_->Close();
    else
        Terminate();
}

LRESULT TApplication::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        HANDLE_MSG(wnd, WM_CLOSE, OnClose);
        HANDLE_MSG(wnd, WM_TIMER, OnTimer);
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}
