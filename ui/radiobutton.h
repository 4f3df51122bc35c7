// A radio button. The radio buttons of one form make one group: checking
// one unchecks the others.
#pragma once

#include "ui/control.h"

class TRadioButton : public TControl {
  public:
    // The first button of a group is its tab stop.
    TRadioButton(TForm& parent, int left, int top, int width, int height, const char* caption,
                 bool firstOfGroup);
    bool Checked() const;
    void SetChecked(bool checked);
};
