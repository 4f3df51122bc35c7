// A label: a static text that sizes itself to its caption.
#pragma once

#include "ui/control.h"

#include <string>

class Label : public Control {
  public:
    Label(Form& parent, Bounds bounds, const char* caption);
    std::string Caption() const;
    void SetCaption(const char* caption);

  private:
    void FitCaption();
};
