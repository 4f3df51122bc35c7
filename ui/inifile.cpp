/*
 * Fetches ini values as text through the Windows profile calls and turns them into integers.
 */
#include "ui/inifile.h"

#include "ui/ui_logic.h"

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

int IniFile::ReadInteger(const char* section, const char* key, int def) const {
    // An empty name would make Windows read win.ini instead.
    if (fileName_.empty()) return def;
    char value[256] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, fileName_.c_str());
    return IniValueToInteger(value, def);
}

bool IniFile::ReadBool(const char* section, const char* key, bool def) const {
    // The default goes through as 1 or 0; a stored 2 reads as true as well.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}
