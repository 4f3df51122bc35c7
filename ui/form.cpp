#include "ui/form.h"

#include "ui/application.h"
#include "ui/control.h"

#include <windowsx.h>

#include <algorithm>

namespace {

// Controls are numbered from here, so that none is IDOK or IDCANCEL: Enter
// and Escape, which the dialog keys turn into those two, press nothing.
constexpr int FirstControlId = 100;

DWORD FormStyle(TBorderStyle border) {
    return border == TBorderStyle::bsDialog ? WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
                                            : WS_POPUP;
}

DWORD FormExStyle(TBorderStyle border) {
    return WS_EX_CONTROLPARENT | (border == TBorderStyle::bsDialog ? WS_EX_DLGMODALFRAME : 0);
}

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
    do {
        if (IsCheckedRadio(item)) return item;
        item = GetNextDlgGroupItem(form, item, FALSE);
    } while (item && item != first);
    return first;
}

} // namespace

TForm::TForm(TApplication& application, const TFormDesign& design)
    : application_(application), position_(design.position),
      font_(CreateFontA(-design.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        design.fontCharset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, design.fontName)) {
    RegisterObjectClass(design.className, ObjectWindowProc<TForm>,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    const DWORD style = FormStyle(design.borderStyle);
    const DWORD exStyle = FormExStyle(design.borderStyle);
    RECT frame{0, 0, design.clientWidth, design.clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    handle_.reset(CreateWindowExA(exStyle, design.className, design.caption, style, design.left,
                                  design.top, frame.right - frame.left, frame.bottom - frame.top,
                                  application.Handle(), nullptr, GetModuleHandleA(nullptr), this));
}

void TForm::Show() {
    if (position_ == TPosition::poScreenCenter) PlaceOnScreen();
    ShowWindow(Handle(), SW_SHOW);
}

void TForm::Hide() {
    ShowWindow(Handle(), SW_HIDE);
}

int TForm::ShowModal() {
    const HWND previous = GetForegroundWindow();
    TForm* const outer = application_.ModalForm;
    application_.ModalForm = this;
    modal_ = true;
    modalResult_ = 0;
    Show();
    SetForegroundWindow(Handle());
    if (const HWND focus = FirstFocus(Handle())) SetFocus(focus);
    while (modalResult_ == 0 && !application_.Terminated()) application_.HandleMessage();
    Hide();
    modal_ = false;
    application_.ModalForm = outer;
    application_.RedrawControls();
    // Give the activation back, usually to the host whose toolbar was clicked.
    if (IsWindow(previous)) SetForegroundWindow(previous);
    return modalResult_;
}

void TForm::Close() {
    if (modal_)
        modalResult_ = mrCancel;
    else if (application_.MainForm() == this)
        application_.Terminate();
    else
        Hide();
}

int TForm::AddControl(TControl& control) {
    controls_.push_back(&control);
    return FirstControlId + static_cast<int>(controls_.size()) - 1;
}

void TForm::RemoveControl(TControl& control) {
    std::replace(controls_.begin(), controls_.end(), &control, static_cast<TControl*>(nullptr));
}

void TForm::RedrawControls() {
    for (const TControl* control : controls_) {
        if (control && IsWindowVisible(control->Handle())) {
            RedrawWindow(control->Handle(), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        }
    }
}

TControl* TForm::FindControl(HWND wnd) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(), [wnd](const TControl* c) {
        return wnd && c && c->Handle() == wnd;
    });
    return found == controls_.end() ? nullptr : *found;
}

void TForm::PlaceOnScreen() {
    RECT frame;
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::OnClose(HWND) {
    Close();
}

void TForm::OnCommand(HWND, int id, HWND control, UINT code) {
    if (TControl* target = FindControl(control)) target->Command(id, code);
}

LRESULT TForm::OnNotify(HWND, int, NMHDR* header) {
    LRESULT result = 0;
    if (TControl* target = FindControl(header->hwndFrom)) target->Notify(*header, result);
    return result;
}

LRESULT TForm::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        HANDLE_MSG(wnd, WM_CLOSE, OnClose);
        HANDLE_MSG(wnd, WM_COMMAND, OnCommand);
    case WM_NOTIFY:
        return OnNotify(wnd, static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}
