// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that sets the PC's date and time from ISDN (template 400): the
// user may give the PC's own number; OK runs the clock query, which closes
// the dialog after the clock was set and leaves it open after a failure.
#pragma once

#include "capi/capi_services.h"
#include "monitor/abfrage_fenster.h"
#include "monitor/monitor_window.h"
#include "platform/qt/zedit_line.h"
#include "ui/std_dlg.h"

class MessageBoxService;
class SystemClock;

class DatumUhrzeitDialog : public StdDlg, public AbfrageFenster {
public:
    // Builds, centres and runs the dialog. The query replaces the program's
    // registration and monitor link (the new link reaches the main window
    // through fHauptFenster), shows its result in rMessageBox and sets
    // rClock.
    DatumUhrzeitDialog(zWindow* pParent, MonitorWindowAccess fHauptFenster,
                       MessageBoxService& rMessageBox, SystemClock& rClock,
                       capi::CAPIServices& rServices = capi::CAPIServices::Program());

    // The query with the number of edit 120: 1 when the clock was set.
    int OnOk() override;

    // The query's side of the dialog.
    void ShowMeldung(const char* szText, const char* szTitel) override;
    void SofortNeuZeichnen() override;
    void WaitCursorOn() override;
    void WaitCursorOff() override;
    void* BoxBesitzer() override;

    zEditLine EditRufNr;  // 120

private:
    MonitorWindowAccess fHauptFenster;
    MessageBoxService& rMessageBox;
    SystemClock& rClock;
    capi::CAPIServices& rServices;
};
