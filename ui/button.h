// A push button with an OnClick event.
#pragma once

#include "ui/control.h"

#include <functional>

class Button : public Control {
  public:
    Button(Form& parent, Bounds bounds, const char* caption);
    std::function<void()> OnClick;
    void Command(int id, UINT code) override;
};
