// How tests and the demo steer refhost, the reference host editor.
//
// Command line of refhost.exe (all optional):
//   --ini PATH          path shown by the "TMorvaneIniFilePath" child (default:
//                       refhost.ini beside refhost.exe, written with
//                       [Option] FlatToolBar=1 and [Browser] Menu=0 if missing)
//   --state N           answer to WM_MORVANE_STATE (default 0)
//   --log PATH          append every WM_MORVANE_TEXT hand-over to PATH
//   --omit CLASS        leave out the child window of that class
//                       ("TMorvaneExeName", "TMorvaneIniFilePath" or "TToolbar");
//                       may be given more than once
//   --long-text CLASS   give that child a 300-byte window text: "0123456789" 30 times
//   --addon PATH        the add-on that the Tools menu entry starts (default:
//                       quenhal.exe beside refhost.exe), with "/w=<main window>"
//   --start-addon       start the add-on at once, as the Tools menu would
//   --log-only          log hand-overs without inserting them into the
//                       document (for texts too large for an edit control)
//
// Log record, one per hand-over, appended in binary:
//   "mode=<wParam> lparam=<lParam> len=<n>\n" followed by the n bytes read
//   from the block (up to its first NUL, never past lParam nor the block's
//   real size) and "\n". When the block cannot be opened or mapped the record
//   is "mode=<wParam> lparam=<lParam> error=<GetLastError>\n". Only mode 1
//   inserts the text at the cursor; every mode is logged.
//
// The document is the text of the main window's child of class "Edit";
// a test reads it with WM_GETTEXT.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

// Sent or posted to refhost's main window.
inline constexpr UINT WM_REFHOST_CONTROL = WM_APP + 0x300;

enum RefhostCommand : WPARAM {
    RefhostSetState = 1, // lParam: the new state answer
    RefhostHideToolbar = 2,
    RefhostShowToolbar = 3,
    RefhostDestroyToolbar = 4,
    RefhostCountStateQueries = 5, // returns how many WM_MORVANE_STATE arrived so far
    RefhostClearDocument = 6,
};
