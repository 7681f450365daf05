// SPDX-License-Identifier: GPL-3.0-or-later
// An auto radio button: checking one clears the others of its group.
#pragma once

#include "platform/qt/zcheck_box.h"

class zRadioButton : public zCheckBox {
public:
    zRadioButton(zDialogFrame* pDialog, int nControlId) : zCheckBox(pDialog, nControlId) {}
};
