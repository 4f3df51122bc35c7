// The application object: the hidden application window, the forms it owns,
// the message loop with its OnMessage filter, and the standard error box for
// an exception that escapes an event handler.
#pragma once

#include "ui/form.h"
#include "ui/window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TApplication {
  public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    // Creates the hidden application window; common controls are readied.
    void Initialize();
    HWND Handle() const { return handle_.get(); }
    const std::string& Title() const { return title_; }

    bool ShowMainForm = true;

    // The first form created is the main form. reference is set before the
    // form's OnCreate runs.
    template <class T> void CreateForm(T*& reference) {
        auto form = std::make_unique<T>(*this);
        reference = form.get();
        AdoptForm(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Runs the message loop until Terminate or until the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Takes one message from the queue (waiting for it) and passes it on.
    void HandleMessage();
    // Sees every message that HandleMessage takes; setting its second
    // argument drops the message: it is neither translated nor dispatched.
    std::function<void(MSG&, bool&)> OnMessage;

    int MessageBox(const char* text, const char* caption, UINT flags);
    // Redraws the controls of every form; called when a dialog of ours has
    // gone, since it may have covered the bar docked in the host's window.
    void RedrawControls();

    // Runs an event handler; an exception that escapes it is shown in the
    // standard error box and the program goes on.
    void RunEvent(const std::function<void()>& handler);

    // The form in ShowModal now, for dialog keys (Tab, arrows); or nullptr.
    TForm* ModalForm = nullptr;

    LRESULT WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    void OnClose(HWND wnd);
    void OnTimer(HWND wnd, UINT id);
    void AdoptForm(std::unique_ptr<TForm> form);
    void ShowException(const char* message);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    UniqueWindow handle_;
    std::string title_;
    bool terminated_ = false;
    int lateRedraws_ = 0;
};
