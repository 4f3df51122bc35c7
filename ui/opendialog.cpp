#include "ui/opendialog.h"

#include "ui/application.h"
#include "ui/form.h"
#include "ui/ui_logic.h"

#include <commdlg.h>

#include <vector>

bool OpenDialog::Execute() {
    if (owner_.App().Terminated()) return false;
    const std::string filter = DialogFilter(Filter);
    std::vector<char> file(32768, '\0');
    FileName.copy(file.data(), file.size() - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_.App().Handle();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    const BOOL chosen = GetOpenFileNameA(&dialog);
    owner_.App().RedrawControls();
    // Ended because the program is ending (the system's dialog may then
    // return the name it still shows): the user chose nothing.
    if (!chosen || owner_.App().Terminated()) return false;
    FileName = file.data();
    return true;
}
