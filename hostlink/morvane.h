// The host link: the add-on's side of the host protocol (protocol.h) on
// Win32. No operation here reports a failure: a window that is not the
// host's gives nothing, an empty string or no hand-over at all.
#pragma once

#include "hostlink/protocol.h"

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

bool IsMorvaneWindow(HWND wnd);
// The host an add-on started without "/w=" serves: the window in the
// foreground when it is a host main window, else none.
HWND ForegroundMorvaneWindow();
// The window that a handle's number names (handles are 32-bit values,
// sign-extended on 64-bit Windows).
HWND WindowFromNumber(std::uint32_t number);

HostState QueryMorvaneState(HWND wnd);
std::string GetMorvaneExeName(HWND wnd);
std::string GetMorvaneIniFilePath(HWND wnd);
// The host's toolbar, or none; wnd is not tested for being a host.
HWND FindMorvaneToolbar(HWND wnd);
void SendMorvaneText(HWND wnd, std::string_view text, std::int32_t mode);
void InsertMorvaneText(HWND wnd, std::string_view text);
