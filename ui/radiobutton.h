// A radio button. The radio buttons of one form make one group: checking
// one unchecks the others.
#pragma once

#include "ui/control.h"

#include <functional>

class RadioButton : public Control {
  public:
    // The first button of a group is its tab stop.
    RadioButton(Form& parent, Bounds bounds, const char* caption, bool firstOfGroup);
    bool Checked() const;
    // Checks it, or unchecks it; OnClick does not run.
    void SetChecked(bool checked);
    // When the user checks it, with the mouse or the keyboard.
    std::function<void()> OnClick;
    void Command(int id, UINT code) override;
};
