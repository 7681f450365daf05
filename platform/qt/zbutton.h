// SPDX-License-Identifier: GPL-3.0-or-later
// A push button: a click reaches the dialog's command event with its id.
#pragma once

#include "platform/qt/zcontrol.h"

class zButton : public zControl {
public:
    zButton(zDialogFrame* pDialog, int nControlId) : zControl(pDialog, nControlId) {}
    // Clicks the button as the user would.
    void Click();
};
