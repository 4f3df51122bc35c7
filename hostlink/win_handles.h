// Owners for the kernel handles of the host link, so that each is closed on
// every way out.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <memory>

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct ViewUnmapper {
    void operator()(void* view) const {
        if (view) UnmapViewOfFile(view);
    }
};
using UniqueView = std::unique_ptr<void, ViewUnmapper>;
