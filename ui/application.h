// The application object: the program's hidden window, the message loop
// with its filter, and the standard error box for an exception that escapes
// an event handler. Forms register with it while they live; it knows them
// only by what it needs of them (ManagedForm).
#pragma once

#include "ui/filedrop.h"
#include "ui/window.h"

#include <functional>
#include <string>
#include <vector>

// A form as the application sees it: a window whose controls are drawn
// again when one of our dialogs has gone, and that closes.
class ManagedForm {
  public:
    virtual HWND Handle() const = 0;
    virtual void RedrawControls() = 0;
    virtual void Close() = 0;

  protected:
    ~ManagedForm() = default;
};

class Application {
  public:
    // Readies OLE and the common controls and makes the hidden application
    // window, titled after the program file.
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    HWND Handle() const { return handle_.get(); }
    const std::string& Title() const { return title_; }

    // Runs the message loop until Terminate or until mainForm closes. The
    // main form is not shown by this.
    void Run(ManagedForm& mainForm);
    const ManagedForm* MainForm() const { return mainForm_; }
    // Ends the program: every dialog of ours that is up ends, as if
    // cancelled, and from now on none opens.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Takes one message from the queue (waiting for it) and passes it on.
    void HandleMessage();
    // Sees every message that HandleMessage takes; setting its second
    // argument drops the message: it is neither translated nor dispatched.
    std::function<void(MSG&, bool&)> OnMessage;

    // IDCANCEL, whatever the buttons, for a box that the program's end
    // closed or kept from showing.
    int ShowMessageBox(const char* text, const char* caption, UINT flags);
    // Redraws the controls of every form; called when a dialog of ours has
    // gone, since it may have covered the bar docked in the host's window.
    void RedrawControls();

    // Runs an event handler; an exception that escapes it is shown in the
    // standard error box and the program goes on.
    void RunEvent(const std::function<void()>& handler);

    // The form in ShowModal now, for dialog keys (Tab, arrows); or nullptr.
    ManagedForm* ModalForm = nullptr;

    void AddForm(ManagedForm& form);
    void RemoveForm(ManagedForm& form);

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void OnClose(HWND wnd);
    void OnTimer(HWND wnd, UINT id);
    void ShowException(const char* message);

    OleSession ole_; // first made, last gone: the forms' drops need it
    std::vector<ManagedForm*> forms_;
    ManagedForm* mainForm_ = nullptr;
    std::string title_;
    UniqueWindow handle_;
    bool terminated_ = false;
    int lateRedraws_ = 0;
};
