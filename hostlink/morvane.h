// The host-link unit: everything the add-on knows of the Morvane editor.
// Host and add-on meet only through window classes, window texts, two
// private messages and a named block of shared memory. No operation here
// reports a failure: a window that is not the host's gives 0, an empty
// string, or no hand-over at all.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr UINT WM_MORVANE_STATE = WM_APP + 0x194; // 0x8194
inline constexpr UINT WM_MORVANE_TEXT = WM_APP + 0x19B;  // 0x819B

// The host's main window: the foreground window at start-up if it is a host
// main window, else 0; the start-up sequence may replace it once from "/w=".
extern HWND MorvaneWindow;

bool IsMorvaneWindow(HWND wnd);
int QueryMorvaneState(HWND wnd); // 0 (not the host) .. 11
std::string GetMorvaneExeName(HWND wnd);
std::string GetMorvaneIniFilePath(HWND wnd);
HWND FindMorvaneToolbar(HWND wnd);
void SendMorvaneText(HWND wnd, std::string_view text, std::int32_t mode);
void InsertMorvaneText(HWND wnd, std::string_view text);
