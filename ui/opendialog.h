// The system's open-file dialog. FileName keeps the (first) file chosen
// last and is offered again the next time.
#pragma once

#include "ui/ui_logic.h"

#include <string>
#include <vector>

class Form;

class OpenDialog {
  public:
    explicit OpenDialog(Form& owner) : owner_(owner) {}

    std::vector<FileFilter> Filters; // the first is selected
    std::string InitialDir;
    bool MultiSelect = false; // several files may be chosen at once
    std::string FileName;
    std::vector<std::string> FileNames; // every file chosen last, in the dialog's order

    // False when the user cancels, or when the program ends meanwhile or
    // is ending already (then nothing shows). Throws, for the error box,
    // when more files were chosen than their names' room holds.
    bool Execute();

  private:
    Form& owner_;
};
