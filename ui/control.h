// What a form needs of its controls: their window, and a place to hand them
// the notifications that their window sends to the form.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

class Form;

// A control's place and size within its form's client area, in pixels.
struct Bounds {
    int left, top, width, height;
};

class Control {
  public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND Handle() const { return handle_; }

    virtual void Command(int /*id*/, UINT /*code*/) {}
    virtual bool Notify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }

  protected:
    // Registers with the form; the form then hands this control the
    // notifications of its window.
    int Register(Form& form);
    // A child window of one of the standard classes, in the form's font.
    void CreateChild(Form& form, const char* className, DWORD style, Bounds bounds,
                     const char* caption);

    Form* form_ = nullptr;
    HWND handle_ = nullptr; // destroyed with its parent window
};
