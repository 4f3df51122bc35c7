// A form: a top-level window owned by the hidden application window, with
// its controls and timers. A dialog form has a caption, a font and a modal
// display of its own; the other kind is never shown.
#pragma once

#include "ui/application.h"
#include "ui/window.h"
#include "win32/handles.h"

#include <vector>

class Control;
class Timer;

// How a dialog form looks. It shows in the middle of the screen.
struct FormDesign {
    const char* className; // its window class
    const char* caption;
    int clientWidth, clientHeight;
    const char* fontName;
    int fontHeight; // in pixels
    BYTE fontCharset;
};

class Form : public ManagedForm {
  public:
    // A form that is never shown: a hidden window of the class, which its
    // controls report to and its timers fire at.
    Form(Application& application, const char* className);
    // A dialog form, shown by ShowModal.
    Form(Application& application, const FormDesign& design);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    HWND Handle() const override { return handle_.get(); }
    HFONT Font() const { return font_.get(); } // none for a form never shown
    Application& App() const { return application_; }

    // Shows the form and runs messages until it closes. True only when it
    // was closed with Accept; false when it was closed any other way (the
    // close box, Alt+F4, Escape, Close) or the program is ending, and at
    // once, showing nothing, when the program is ending already.
    bool ShowModal();
    // Ends a modal display with the user's consent, as an OK button does.
    void Accept();
    // Ends a modal display as backed out of; else closing the main form ends
    // the program, and any other form is hidden.
    void Close() override;

    // Controls tell their form who they are, so that the form hands each
    // notification only to a control of its own.
    int AddControl(Control& control);
    void RemoveControl(Control& control);
    // Wherever they are now: the toolbar may sit in another window.
    void RedrawControls() override;

    // Starts the timer on the form's window, every interval milliseconds;
    // RemoveTimer stops it.
    void AddTimer(Timer& timer, UINT interval);
    void RemoveTimer(Timer& timer);

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void Create(const char* className, const char* caption, DWORD style, DWORD exStyle, int width,
                int height);
    void Show();
    void Hide();
    void OnClose(HWND wnd);
    void OnCommand(HWND wnd, int id, HWND control, UINT code);
    LRESULT OnNotify(HWND wnd, int id, NMHDR* header);
    void OnTimer(HWND wnd, UINT id);
    Control* FindControl(HWND wnd) const;
    void PlaceOnScreen();

    Application& application_;
    UniqueFont font_;
    UniqueWindow handle_;
    std::vector<Control*> controls_; // a removed control leaves a gap: ids stay
    std::vector<Timer*> timers_;     // likewise; a timer's id is its place + 1

    bool modal_ = false;
    bool closed_ = false;
    bool accepted_ = false;
};
