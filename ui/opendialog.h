// The system's open-file dialog, one file at a time. FileName keeps the
// file chosen last and is offered again the next time.
#pragma once

#include <string>

class Form;

class OpenDialog {
  public:
    explicit OpenDialog(Form& owner) : owner_(owner) {}

    std::string Filter; // "name|pattern|name|pattern"; the first is selected
    std::string InitialDir;
    std::string FileName;

    // False when the user cancels, or when the program ends meanwhile or
    // is ending already (then nothing shows).
    bool Execute();

  private:
    Form& owner_;
};
