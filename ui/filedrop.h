// Files dragged onto a window from Explorer, or from any program that drags
// files the OLE way: the window takes them while Accepting() holds, and the
// cursor shows, as the drag goes, whether it would. OLE must be ready on the
// thread (OleSession) for as long as the window takes drops.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// OLE on this thread, for drops and for the system's dialogs.
class OleSession {
  public:
    OleSession();
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession();

  private:
    bool ready_;
};

class FileDrop {
  public:
    // Without OLE the window takes no drops, and nothing else changes.
    explicit FileDrop(HWND target);
    FileDrop(const FileDrop&) = delete;
    FileDrop& operator=(const FileDrop&) = delete;
    ~FileDrop();

    std::function<bool()> Accepting;
    // The files of one drop, in the order the program they came from gives
    // them. Called once the drop is over, from the message loop: that
    // program does not wait for what is done with them.
    std::function<void(const std::vector<std::string>&)> OnDrop;

  private:
    class Target;
    static LRESULT CALLBACK DeliverProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self);
    bool Takes() const { return Accepting && Accepting(); }
    void Dropped(std::vector<std::string> files);

    HWND target_;
    Target* dropTarget_ = nullptr; // counted by COM; it outlives us only detached
    bool registered_ = false;
    std::deque<std::vector<std::string>> dropped_; // drops not yet handed over
};
