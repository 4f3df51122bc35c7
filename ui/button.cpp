/*
 * A click reaches OnClick through RunEvent, so an exception it lets escape ends in an error box.
 */
#include "ui/button.h"

#include "ui/application.h"
#include "ui/form.h"

Button::Button(Form& parent, Bounds bounds, const char* caption) {
    CreateChild(parent, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, bounds, caption);
}

void Button::Command(int, UINT code) {
    if (code == BN_CLICKED && OnClick) form_->App().RunEvent(OnClick);
}
