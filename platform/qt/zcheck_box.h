// SPDX-License-Identifier: GPL-3.0-or-later
// An auto check box (and the base of the radio button).
#pragma once

#include "platform/qt/zcontrol.h"

class zCheckBox : public zControl {
public:
    zCheckBox(zDialogFrame* pDialog, int nControlId) : zControl(pDialog, nControlId) {}

    void Check(int bChecked);
    int IsChecked() const;
    // Clicks it as the user would (toggles it, a radio button checks itself).
    void Click();
};
