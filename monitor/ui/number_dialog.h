// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Nummern" (command 395): the own country and area code by
// which numbers are brought to one form before they are compared. OK
// stores both in "Rufwacht.ini" and applies them at once.
#pragma once

#include "platform/qt/zedit_line.h"
#include "ui/std_dlg.h"

inline constexpr int IDD_NUMBERS = 395;

class NumberDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the program's settings.
    explicit NumberDialog(zWindow* pParent);

    // Both codes must be digits or empty (the country code may begin with
    // '+' or "00"); then they are stored and applied.
    int OnOk() override;

    zEditLine EditCountry;   // control 110
    zEditLine EditAreaCode;  // control 120
};
