// A timer that fires OnTimer every Interval milliseconds from its creation,
// through a small window of its own.
#pragma once

#include "ui/window.h"

#include <functional>

class Form;

class Timer {
  public:
    explicit Timer(Form& owner, UINT interval = 1000);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    std::function<void()> OnTimer;

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void OnTick(HWND wnd, UINT id);

    Form& owner_;
    UniqueWindow window_;
};
