// SPDX-License-Identifier: GPL-3.0-or-later
// The program's modal dialog base: a kit dialog built from a template of
// the program, with OK/Abbruch handling and the accepted flag. A derived
// dialog fills its controls, centres, shows and runs itself in its
// constructor; the caller then asks IsAccepted and destroys it.
#pragma once

#include <cstdint>

#include "platform/qt/zdialog_frame.h"

class StdDlg : public zDialogFrame {
public:
    StdDlg(zWindow* pParent, int nVorlageId);

    // OK (command 1, Enter): non-zero accepts and ends the dialog.
    virtual int OnOk() { return 1; }
    // Abbruch (command 2, Escape): non-zero ends the dialog unaccepted.
    virtual int OnCancel() { return 1; }
    // Every other command of the dialog.
    virtual void OnOtherCommand(uint32_t) {}
    virtual int IsAccepted() { return bAccepted; }

    int Command(uint32_t nId) override;

    uint16_t bAccepted = 0;

protected:
    // Centres, shows and runs the dialog modally.
    void Ausfuehren();
};
