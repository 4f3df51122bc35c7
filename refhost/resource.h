// Resource and command ids of refhost.
#pragma once

#define IDM_MAIN 100
#define IDC_FILE_EXIT 101
#define IDC_TOOLS_ADDON 102
#define IDC_EDIT_UNDO 110
#define IDC_EDIT_CUT 111
#define IDC_EDIT_COPY 112
#define IDC_EDIT_PASTE 113
#define IDC_EDIT_DELETE 114
