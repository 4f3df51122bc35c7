// What a form needs of its controls: their window, and a place to hand them
// the notifications that their window sends to the form.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

class TForm;

class TControl {
  public:
    TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    HWND Handle() const { return handle_; }

    virtual void Command(int /*id*/, UINT /*code*/) {}
    virtual bool Notify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }

  protected:
    // Registers with the form; the form then hands this control the
    // notifications of its window.
    int Register(TForm& form);
    // A child window of one of the standard classes, in the form's font.
    void CreateChild(TForm& form, const char* className, DWORD style, int left, int top, int width,
                     int height, const char* caption);

    TForm* form_ = nullptr;
    HWND handle_ = nullptr; // destroyed with its parent window
};
