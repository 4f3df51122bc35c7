// A timer that fires OnTimer every Interval milliseconds from its creation,
// through a small window of its own.
#pragma once

#include "ui/window.h"

#include <functional>

class TForm;

class TTimer {
  public:
    explicit TTimer(TForm& owner, UINT interval = 1000);
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    ~TTimer();

    std::function<void()> OnTimer;

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void OnTick(HWND wnd, UINT id);

    TForm& owner_;
    UniqueWindow window_;
};
