// A push button with an OnClick event.
#pragma once

#include "ui/control.h"

#include <functional>

class TButton : public TControl {
  public:
    TButton(TForm& parent, int left, int top, int width, int height, const char* caption);
    std::function<void()> OnClick;
    void Command(int id, UINT code) override;
};
