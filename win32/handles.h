// What every Windows program here shares: owners for handles, so that each
// is released on every way out, failures included, and the program's own
// path.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
// A kernel object's handle. CreateFileA fails with INVALID_HANDLE_VALUE,
// which the owner holds (and does not close): test for it explicitly.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct ViewUnmapper {
    void operator()(void* view) const {
        if (view) UnmapViewOfFile(view);
    }
};
using UniqueView = std::unique_ptr<void, ViewUnmapper>;

struct WindowDestroyer {
    void operator()(HWND wnd) const {
        if (IsWindow(wnd)) DestroyWindow(wnd);
    }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
        if (object) DeleteObject(object);
    }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// The full path of the running program.
inline std::string OwnExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}
