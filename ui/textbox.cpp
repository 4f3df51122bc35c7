/*
 * Shows text in the system's multi-line edit control, which the user can scroll but not change.
 */
#include "ui/textbox.h"

TextBox::TextBox(Form& parent, Bounds bounds) {
    CreateChild(parent, "EDIT",
                WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                bounds, "");
}

void TextBox::SetText(const std::string& text) {
    SetWindowTextA(Handle(), text.c_str());
}
