#include "ui/button.h"

#include "ui/application.h"

TButton::TButton(TForm& parent, int left, int top, int width, int height, const char* caption) {
    CreateChild(parent, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, left, top, width, height,
                caption);
}

void TButton::Command(int, UINT code) {
    if (code == BN_CLICKED && OnClick) form_->Application().RunEvent(OnClick);
}
