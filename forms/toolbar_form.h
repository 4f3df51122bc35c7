// The add-on's main form, never shown. Its bar is docked into the host's
// toolbar, placed as the host's settings and state say, and watched: when
// the host or its toolbar goes away, the program ends. The bar's four
// buttons are the add-on's commands; files dropped on the bar go in as the
// first button inserts them.
#pragma once

#include "forms/code_dialog.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/imagelist.h"
#include "ui/opendialog.h"
#include "ui/timer.h"
#include "ui/toolbar.h"

#include <optional>
#include <string>
#include <vector>

class ToolbarForm : public Form {
  public:
    // Docks the bar into the toolbar of host, a host main window.
    ToolbarForm(Application& application, HWND host);
    ~ToolbarForm() override;

    const Toolbar& Bar() const { return bar_; }
    const CodeDialog& Dialog() const { return codeDialog_; }

  private:
    void ReadHostSettings();
    void PlaceBar();
    void FilterMessage(const MSG& msg, bool& handled);
    void WatchHost();

    // The commands of the four buttons.
    void InsertFile();
    void InsertFilesUntilCancel();
    void InsertFileInChosenEncoding();
    void CloseAddon();

    // The file the user picks in the open dialog, which starts in the
    // host's folder; none when the dialog is cancelled.
    std::optional<std::string> ChooseFile();
    // The same, and several files at once if `several`, in the dialog's
    // order: as its file name box lists them.
    std::optional<std::vector<std::string>> ChooseFiles(bool several);
    // Inserts the files one after another as the first button would.
    void InsertFiles(const std::vector<std::string>& files);
    // The text that goes in for a file, as the pipeline makes it; a file in
    // an encoding it does not read throws, for the error box.
    HostText TextFor(const std::string& file, std::optional<SourceEncoding> chosen = std::nullopt);
    // Hands the text to the host; when the file does not look like text,
    // or characters were lost on the way, only if the user agrees to each.
    void Insert(const HostText& text);
    // Asks a question whose safe answer, No, is its default; true for Yes.
    bool Agrees(const char* question);

    HWND host_;
    int browserMenu_ = 0; // the host's [Browser] Menu setting
    ImageList normalImages_, hotImages_;
    Toolbar bar_;
    ToolButton gap_, insertButton_, insertSeriesButton_, insertChosenButton_, closeButton_;
    OpenDialog fileDialog_;
    CodeDialog codeDialog_;
    Timer hostWatch_; // the watch on the host and the bar's placement, every second
};
