// Plumbing shared by our own window classes: the C++ object rides in through
// CreateWindowEx and is kept in GWLP_USERDATA, so each window's messages go
// to the object's WndProc.
#pragma once

#include "win32/handles.h"

// Registers the class on first use.
void RegisterObjectClass(const char* className, WNDPROC proc, HBRUSH background = nullptr);

template <class T>
LRESULT CALLBACK ObjectWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY) SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
    return self ? self->WndProc(wnd, msg, wParam, lParam)
                : DefWindowProcA(wnd, msg, wParam, lParam);
}
