/*
 * Wraps the system's automatic radio button, which unchecks its group by itself on a user's click,
 * while SetChecked has to do so in code.
 */
#include "ui/radiobutton.h"

#include "ui/application.h"
#include "ui/form.h"

RadioButton::RadioButton(Form& parent, Bounds bounds, const char* caption, bool firstOfGroup) {
    CreateChild(parent, "BUTTON", BS_AUTORADIOBUTTON | (firstOfGroup ? WS_GROUP | WS_TABSTOP : 0),
                bounds, caption);
}

bool RadioButton::Checked() const {
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::SetChecked(bool checked) {
    if (checked) {
        // BM_SETCHECK alone leaves the others of the group checked.
        const HWND parent = GetParent(Handle());
        // The walk wraps round the group and stops on reaching this button again, or at once if
        // there is no other.
        for (HWND other = GetNextDlgGroupItem(parent, Handle(), FALSE); other && other != Handle();
             other = GetNextDlgGroupItem(parent, other, FALSE)) {
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void RadioButton::Command(int, UINT code) {
    if (code == BN_CLICKED && OnClick) form_->App().RunEvent(OnClick);
}
