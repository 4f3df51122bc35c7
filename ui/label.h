// A label: a static text that sizes itself to its caption.
#pragma once

#include "ui/control.h"

#include <string>

class TLabel : public TControl {
  public:
    TLabel(TForm& parent, int left, int top, int width, int height, const char* caption);
    std::string Caption() const;
    void SetCaption(const char* caption);

  private:
    void FitCaption();
};
