// A read-only box of several lines of text, with a vertical scroll bar.
#pragma once

#include "ui/control.h"

#include <string>

class TextBox : public Control {
  public:
    TextBox(Form& parent, Bounds bounds);
    // Lines end in CR LF.
    void SetText(const std::string& text);
};
