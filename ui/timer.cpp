#include "ui/timer.h"

#include "ui/application.h"

#include <windowsx.h>

namespace {
constexpr char TimerClass[] = "QuenhalTimer";
constexpr UINT_PTR TimerId = 1;
} // namespace

TTimer::TTimer(TForm& owner, UINT interval) : owner_(owner) {
    RegisterObjectClass(TimerClass, ObjectWindowProc<TTimer>);
    window_.reset(CreateWindowExA(0, TimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), this));
    SetTimer(window_.get(), TimerId, interval, nullptr);
}

TTimer::~TTimer() {
    KillTimer(window_.get(), TimerId);
}

void TTimer::OnTick(HWND, UINT) {
    if (OnTimer) owner_.Application().RunEvent(OnTimer);
}

LRESULT TTimer::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) { HANDLE_MSG(wnd, WM_TIMER, OnTick); }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}
