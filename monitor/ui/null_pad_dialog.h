// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the leading-zero length (template 550): from which length
// on a caller's number that lacks it gets a 0 in front (6 to 12 digits).
#pragma once

#include "ui/std_dlg.h"

class NullPadDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the program's settings;
    // OK stores the chosen length in nNullAbLaenge.
    explicit NullPadDialog(zWindow* pParent);
};
