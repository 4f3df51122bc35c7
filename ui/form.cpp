/*
 * Creates a top-level window, shows it modally or keeps it hidden, and passes its messages on.
 * WndProc sorts them: commands and notifications go to the control whose window sent them, timer
 * messages to the timer with that id. Controls and timers are kept as plain pointers, so each must
 * be removed before it goes. ShowModal runs the message loop itself and stops when Accept or
 * Close, called from within it, sets closed_, or when the application terminates.
 */
#include "ui/form.h"

#include "ui/application.h"
#include "ui/control.h"
#include "ui/timer.h"

#include <windowsx.h>

#include <algorithm>

namespace {

// Controls are numbered from here, so that none is IDOK or IDCANCEL: Enter
// and Escape, which the dialog keys turn into those two, press no control.
// Enter presses nothing at all; Escape closes the form (OnCommand).
constexpr int FirstControlId = 100;

bool IsCheckedRadio(HWND control) {
    return (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
           SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Where Tab would first go: the first tab stop, and in a group of radio
// buttons the checked one.
HWND FirstFocus(HWND form) {
    const HWND first = GetNextDlgTabItem(form, nullptr, FALSE);
    if (!first || !(SendMessageA(first, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) return first;
    HWND item = first;
    // The group wraps round, so the search ends when it is back at the first button; with none
    // checked, that button gets the focus.
    do {
        if (IsCheckedRadio(item)) return item;
        item = GetNextDlgGroupItem(form, item, FALSE);
    } while (item && item != first);
    return first;
}

} // namespace

Form::Form(Application& application, const char* className) : application_(application) {
    Create(className, "", WS_POPUP, WS_EX_CONTROLPARENT, 0, 0);
}

// A negative font height asks for the size of the characters rather than of the whole line cell:
// 12 in the design becomes -12.
Form::Form(Application& application, const FormDesign& design)
    : application_(application),
      font_(CreateFontA(-design.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        design.fontCharset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design.fontName)) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
    // The design gives the client area; the call below widens it by caption and borders, so left
    // and top turn negative and the window's size is the difference of the edges.
    RECT frame{0, 0, design.clientWidth, design.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    Create(design.className, design.caption, style, exStyle, frame.right - frame.left,
           frame.bottom - frame.top);
}

void Form::Create(const char* className, const char* caption, DWORD style, DWORD exStyle, int width,
                  int height) {
    RegisterObjectClass(className, ObjectWindowProc<Form>,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // A dialog is placed when it shows (Show).
    handle_.reset(CreateWindowExA(exStyle, className, caption, style, 0, 0, width, height,
                                  application_.Handle(), nullptr, GetModuleHandleA(nullptr), this));
    application_.AddForm(*this);
}

Form::~Form() {
    // The members go after this, in reverse order of declaration, so the window is destroyed
    // before the font made for it.
    application_.RemoveForm(*this);
}

void Form::Show() {
    PlaceOnScreen();
    ShowWindow(Handle(), SW_SHOW);
}

void Form::Hide() {
    ShowWindow(Handle(), SW_HIDE);
}

bool Form::ShowModal() {
    if (application_.Terminated()) return false;
    const HWND previous = GetForegroundWindow();
    // Kept on the stack and put back at the end, so that a form shown from within another modal
    // form's loop returns the modal role to it.
    ManagedForm* const outer = application_.ModalForm;
    application_.ModalForm = this;
    modal_ = true;
    // Reset before the loop, or the outcome of the last display would end this one at once.
    closed_ = false;
    accepted_ = false;
    Show();
    SetForegroundWindow(Handle());
    if (const HWND focus = FirstFocus(Handle())) SetFocus(focus);
    while (!closed_ && !application_.Terminated()) application_.HandleMessage();
    Hide();
    modal_ = false;
    application_.ModalForm = outer;
    application_.RedrawControls();
    // Give the activation back, usually to the host whose toolbar was clicked.
    if (IsWindow(previous)) SetForegroundWindow(previous);
    return accepted_ && !application_.Terminated();
}

void Form::Accept() {
    if (!modal_) return;
    accepted_ = true;
    closed_ = true;
}

void Form::Close() {
    if (modal_)
        closed_ = true;
    else if (application_.MainForm() == this)
        application_.Terminate();
    else
        Hide();
}

int Form::AddControl(Control& control) {
    controls_.push_back(&control);
    // The id is the place in the list plus 100: the third control gets 102, and the next gets 103
    // even if one was removed in between, as its place stays.
    return FirstControlId + static_cast<int>(controls_.size()) - 1;
}

void Form::RemoveControl(Control& control) {
    std::replace(controls_.begin(), controls_.end(), &control, static_cast<Control*>(nullptr));
}

void Form::AddTimer(Timer& timer, UINT interval) {
    timers_.push_back(&timer);
    // The timer is in the list already, so the first gets id 1; SetTimer is given no callback, so
    // it reports through WM_TIMER to OnTimer.
    SetTimer(Handle(), timers_.size(), interval, nullptr);
}

void Form::RemoveTimer(Timer& timer) {
    const auto found = std::find(timers_.begin(), timers_.end(), &timer);
    if (found == timers_.end()) return;
    // A WM_TIMER already waiting may still come after this; the emptied place makes OnTimer pass
    // over it.
    KillTimer(Handle(), static_cast<UINT_PTR>(found - timers_.begin()) + 1);
    *found = nullptr;
}

void Form::RedrawControls() {
    for (const Control* control : controls_) {
        if (control && IsWindowVisible(control->Handle())) {
            RedrawWindow(control->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        }
    }
}

Control* Form::FindControl(HWND wnd) const {
    // A control has a null handle until its window exists, so a null wnd, as menu commands send,
    // must match none.
    const auto found = std::find_if(controls_.begin(), controls_.end(), [wnd](const Control* c) {
        return wnd && c && c->Handle() == wnd;
    });
    return found == controls_.end() ? nullptr : *found;
}

void Form::PlaceOnScreen() {
    RECT frame;
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::OnClose(HWND) {
    Close();
}

void Form::OnCommand(HWND, int id, HWND control, UINT code) {
    if (Control* target = FindControl(control))
        target->Command(id, code);
    else if (id == IDCANCEL)
        Close(); // Escape, from a control that does not take it itself
}

void Form::OnTimer(HWND, UINT id) {
    if (id < 1 || id > timers_.size()) return;
    if (const Timer* timer = timers_[id - 1]; timer && timer->OnTimer)
        App().RunEvent(timer->OnTimer);
}

LRESULT Form::OnNotify(HWND, int, NMHDR* header) {
    LRESULT result = 0;
    if (Control* target = FindControl(header->hwndFrom)) target->Notify(*header, result);
    return result;
}

LRESULT Form::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        HANDLE_MSG(wnd, WM_CLOSE, OnClose);
        HANDLE_MSG(wnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(wnd, WM_TIMER, OnTimer);
    case WM_NOTIFY:
        return OnNotify(wnd, static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}
