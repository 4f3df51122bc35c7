// A form: a top-level window owned by the hidden application window, with
// its controls, its font, and a modal display of its own.
#pragma once

#include "ui/window.h"

#include <functional>
#include <vector>

class TApplication;
class TControl;

enum class TBorderStyle { bsNone, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };

// What a form resource stores of a form.
struct TFormDesign {
    const char* className; // the window class, named after the form's class
    TBorderStyle borderStyle;
    int left, top, clientWidth, clientHeight;
    TPosition position;
    const char* caption;
    const char* fontName;
    int fontHeight;
    BYTE fontCharset;
};

inline constexpr int mrCancel = 2;

class TForm {
  public:
    TForm(TApplication& application, const TFormDesign& design);
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm() = default;

    HWND Handle() const { return handle_.get(); }
    HFONT Font() const { return font_.get(); }
    TApplication& Application() const { return application_; }

    std::function<void()> OnCreate;

    void Show();
    void Hide();
    // Shows the form and runs messages until it closes or the application
    // terminates.
    int ShowModal();
    // Ends a modal display; else closing the main form ends the
    // application, and any other form is hidden.
    void Close();

    // Controls tell their form who they are, so that the form hands each
    // notification only to a control of its own.
    int AddControl(TControl& control);
    void RemoveControl(TControl& control);
    // Wherever they are now: the toolbar may sit in another window.
    void RedrawControls();

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void OnClose(HWND wnd);
    void OnCommand(HWND wnd, int id, HWND control, UINT code);
    LRESULT OnNotify(HWND wnd, int id, NMHDR* header);
    TControl* FindControl(HWND wnd) const;
    void PlaceOnScreen();

    TApplication& application_;
    TPosition position_;
    UniqueFont font_;
    UniqueWindow handle_;
    std::vector<TControl*> controls_; // a removed control leaves a gap: ids stay

    int modalResult_ = 0;
    bool modal_ = false;
};
