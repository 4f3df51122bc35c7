// The code selection dialog: the user confirms or corrects the encoding of
// the file that the third button is about to insert, seeing the file's first
// lines as the checked choice would insert them.
#pragma once

#include "jconvert/insert_text.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/radiobutton.h"
#include "ui/textbox.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

class CodeDialog : public Form {
  public:
    explicit CodeDialog(Application& application);

    struct Answer {
        // True only for OK. False when the user backed out (キャンセル,
        // Escape, the close box) or the program ended while the dialog was
        // up: the user confirmed nothing.
        bool confirmed = false;
        // The choice checked when the user pressed OK; none when no choice
        // is checked.
        std::optional<SourceEncoding> choice;
    };
    // Names the guess and checks its choice (with no guess: neither), then
    // waits until the dialog closes, previewing fileBytes meanwhile.
    Answer Ask(std::string_view fileBytes, std::optional<SourceEncoding> guess);

  private:
    RadioButton& ChoiceFor(SourceEncoding encoding);
    std::optional<SourceEncoding> Checked();
    void ShowPreview();

    // In the order of their windows, which is also the tab order.
    Label prompt_;
    RadioButton sjisChoice_;
    RadioButton jisChoice_;
    RadioButton eucChoice_;
    RadioButton utf8Choice_;
    RadioButton utf16Choice_;
    Button okButton_;
    Button cancelButton_;
    Label guessLabel_;
    TextBox preview_;
    Label lostLabel_; // how many characters the whole file loses for the choice

    // While Ask runs: the file, the byte order its UTF-16 choice reads it in,
    // and the lost counts found so far, by choice.
    std::string_view file_;
    SourceEncoding utf16_ = SourceEncoding::Utf16Le;
    std::array<std::optional<std::size_t>, 6> lostCounts_;
};
