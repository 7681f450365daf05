// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the DDE parameters (template 700): service and topic name,
// and whether the called EAZ and the name are passed on with the number.
#pragma once

#include "platform/qt/zcheck_box.h"
#include "platform/qt/zedit_line.h"
#include "ui/std_dlg.h"

class DDEParaDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the program's settings.
    explicit DDEParaDialog(zWindow* pParent);

    // Both names must be given; then the four values are stored.
    int OnOk() override;

    zEditLine EditServer;        // 110
    zEditLine EditTopic;         // 120
    zCheckBox CheckGerufeneEAZ;  // 130
    zCheckBox CheckAdviseName;   // 457
};
