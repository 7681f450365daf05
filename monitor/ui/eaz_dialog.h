// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the listened EAZs (template 600): one check box per EAZ 1
// to 8 and one for EAZ 0 (every call). OK stores the mask and restarts the
// monitor with a new registration and link that listen with it.
#pragma once

#include <memory>

#include "capi/capi_services.h"
#include "monitor/monitor_window.h"
#include "platform/qt/zcheck_box.h"
#include "ui/std_dlg.h"

class EAZDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the program's settings.
    // fHauptFenster and rServices are what the monitor's new link gets.
    EAZDialog(zWindow* pParent, MonitorWindowAccess fHauptFenster,
              capi::CAPIServices& rServices = capi::CAPIServices::Program());

    // Stores the mask (bits 0 to 8) and restarts the monitor; always 1.
    int OnOk() override;

    // Check boxes 200 to 208: EAZ 1 to 8, then EAZ 0.
    std::unique_ptr<zCheckBox> apEAZ[9];

private:
    MonitorWindowAccess fHauptFenster;
    capi::CAPIServices& rServices;
};
