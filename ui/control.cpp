#include "ui/control.h"

#include "ui/form.h"

TControl::~TControl() {
    if (form_) form_->RemoveControl(*this);
}

int TControl::Register(TForm& form) {
    form_ = &form;
    return form.AddControl(*this);
}

void TControl::CreateChild(TForm& form, const char* className, DWORD style, int left, int top,
                           int width, int height, const char* caption) {
    const int id = Register(form);
    handle_ =
        CreateWindowExA(0, className, caption, WS_CHILD | WS_VISIBLE | style, left, top, width,
                        height, form.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleA(nullptr), nullptr);
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font()), FALSE);
}
