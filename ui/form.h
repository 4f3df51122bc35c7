// A form: a top-level window owned by the hidden application window, with
// its controls, its font, and a modal display of its own.
#pragma once

#include "ui/application.h"
#include "ui/window.h"
#include "win32/handles.h"

#include <vector>

class Control;

enum class FormBorder { None, Dialog };
enum class FormPlacement { AsDesigned, ScreenCentre };

// How a form looks: what a form designer would store for it.
struct FormDesign {
    const char* className; // its window class
    FormBorder border;
    int left, top, clientWidth, clientHeight;
    FormPlacement placement;
    const char* caption;
    const char* fontName;
    int fontHeight; // in pixels
    BYTE fontCharset;
};

class Form : public ManagedForm {
  public:
    Form(Application& application, const FormDesign& design);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form();

    HWND Handle() const override { return handle_.get(); }
    HFONT Font() const { return font_.get(); }
    Application& App() const { return application_; }

    void Show();
    void Hide();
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

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void OnClose(HWND wnd);
    void OnCommand(HWND wnd, int id, HWND control, UINT code);
    LRESULT OnNotify(HWND wnd, int id, NMHDR* header);
    Control* FindControl(HWND wnd) const;
    void PlaceOnScreen();

    Application& application_;
    FormPlacement placement_;
    UniqueFont font_;
    UniqueWindow handle_;
    std::vector<Control*> controls_; // a removed control leaves a gap: ids stay

    bool modal_ = false;
    bool closed_ = false;
    bool accepted_ = false;
};
