// A radio button. The radio buttons of one form make one group: checking
// one unchecks the others.
#pragma once

#include "ui/control.h"

class RadioButton : public Control {
  public:
    // The first button of a group is its tab stop.
    RadioButton(Form& parent, Bounds bounds, const char* caption, bool firstOfGroup);
    bool Checked() const;
    void SetChecked(bool checked);
};
