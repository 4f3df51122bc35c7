// A timer on its form's window (SetTimer): OnTimer runs every interval
// milliseconds, from the timer's making until it goes.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <functional>

class Form;

class Timer {
  public:
    explicit Timer(Form& owner, UINT interval = 1000);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    std::function<void()> OnTimer;

  private:
    Form& owner_;
};
