/*
 * Registers a window class for the program's module unless its name is already found.
 */
#include "ui/window.h"

void RegisterObjectClass(const char* className, WNDPROC proc, HBRUSH background) {
    WNDCLASSA existing{};
    // A class found here keeps its earlier procedure and background.
    if (GetClassInfoA(GetModuleHandleA(nullptr), className, &existing)) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
}
