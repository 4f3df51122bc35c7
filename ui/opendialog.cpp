/*
 * Fills the system's open-file dialog from the public fields, shows it and, if files were chosen,
 * writes them back to FileNames and FileName. Both stay as they were when the user cancels.
 */
#include "ui/opendialog.h"

#include "ui/application.h"
#include "ui/form.h"

#include <commdlg.h>

#include <stdexcept>
#include <string_view>
#include <vector>

bool OpenDialog::Execute() {
    if (owner_.App().Terminated()) return false;
    const std::string filter = DialogFilter(Filters);
    std::vector<char> file(32768, '\0');
    // One character less than the buffer, so that a closing zero remains; a longer name is cut at
    // 32767.
    FileName.copy(file.data(), file.size() - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_.App().Handle();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                   (MultiSelect ? OFN_ALLOWMULTISELECT : 0);
    const BOOL chosen = GetOpenFileNameA(&dialog);
    owner_.App().RedrawControls();
    // Ended because the program is ending (the system's dialog may then
    // return the name it still shows): the user chose nothing.
    if (owner_.App().Terminated()) return false;
    if (!chosen) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            throw std::runtime_error("選んだファイルが多すぎます。何回かに分けて選んでください");
        return false;
    }
    // With several files the buffer holds zeros between the names, so all of it is passed on; a
    // single name ends at its first zero.
    FileNames = MultiSelect ? ChosenFiles(std::string_view(file.data(), file.size()))
                            : std::vector<std::string>{file.data()};
    if (FileNames.empty()) return false;
    FileName = FileNames.front();
    return true;
}
