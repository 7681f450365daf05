// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialog base.
#include "ui/std_dlg.h"

#include "platform/api/win_constants.h"
#include "ui/dialog_vorlagen.h"

// Maps OK and cancel to overridable hooks that may refuse, and records the outcome in bAccepted
// before ending the dialog. Ausfuehren returns when the modal run is over, after which IsAccepted
// gives the result.
StdDlg::StdDlg(zWindow* pParent, int nVorlageId)
    : zDialogFrame(pParent, DialogVorlage(nVorlageId)) {}

int StdDlg::Command(uint32_t nId) {
    if (nId == IDOK) {
        if (OnOk()) {
            bAccepted = 1;
            EndDialog(IDOK);
        }
    } else if (nId == IDCANCEL) {
        if (OnCancel()) {
            bAccepted = 0;
            EndDialog(IDCANCEL);
        }
    } else {
        OnOtherCommand(nId);
    }
    return 1;
}

void StdDlg::Ausfuehren() {
    CenterWindow();
    Show(SW_SHOW);
    RunModal();
}
