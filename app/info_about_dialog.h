// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog (menu "&Über...", F10): the ISDN card's maker, version
// and serial number as the CAPI driver reports them, and the button that
// puts the contact text on the clipboard.
#pragma once

#include "ui/std_dlg.h"

class InfoAboutDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog.
    explicit InfoAboutDialog(zWindow* pParent);

    void OnOtherCommand(uint32_t nId) override;
};
