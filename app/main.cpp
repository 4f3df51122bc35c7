// quenhal.exe: the add-on, started from the host's Tools menu.
#include "app/startup.h"

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return RunAddon();
}
