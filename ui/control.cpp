/*
 * Registering with the form yields the id that the child window is created with; destruction takes
 * the control off the form again.
 */
#include "ui/control.h"

#include "ui/form.h"

Control::~Control() {
    if (form_) form_->RemoveControl(*this);
}

int Control::Register(Form& form) {
    form_ = &form;
    return form.AddControl(*this);
}

void Control::CreateChild(Form& form, const char* className, DWORD style, Bounds bounds,
                          const char* caption) {
    const int id = Register(form);
    // For a child window the menu argument carries the control's id, which its WM_COMMAND
    // notifications bring back.
    handle_ = CreateWindowExA(0, className, caption, WS_CHILD | WS_VISIBLE | style, bounds.left,
                              bounds.top, bounds.width, bounds.height, form.Handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font()), FALSE);
}
