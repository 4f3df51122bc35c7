#include "ui/timer.h"

#include "ui/application.h"
#include "ui/form.h"

#include <windowsx.h>

namespace {
constexpr char TimerClass[] = "QuenhalTimer";
constexpr UINT_PTR TimerId = 1;
} // namespace

Timer::Timer(Form& owner, UINT interval) : owner_(owner) {
    RegisterObjectClass(TimerClass, ObjectWindowProc<Timer>);
    // A hidden top-level window: under Wine a message-only one made another
    // process of the session fail with an X error (BadWindow) later on.
    window_.reset(CreateWindowExA(0, TimerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), this));
    SetTimer(window_.get(), TimerId, interval, nullptr);
}

Timer::~Timer() {
    KillTimer(window_.get(), TimerId);
}

void Timer::OnTick(HWND, UINT) {
    if (OnTimer) owner_.App().RunEvent(OnTimer);
}

LRESULT Timer::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) { HANDLE_MSG(wnd, WM_TIMER, OnTick); }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}
