// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that sets the PC's date and time from ISDN.
#include "monitor/ui/datum_uhrzeit_dialog.h"

#include "capi/leitwerk_base.h"
#include "monitor/datum_uhrzeit_abfrage.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/qt/wait_cursor.h"
#include "ui/meldung_cls.h"

DatumUhrzeitDialog::DatumUhrzeitDialog(zWindow* pParent, MonitorWindowAccess fHauptFensterP,
                                       MessageBoxService& rMessageBoxP, SystemClock& rClockP,
                                       capi::CAPIServices& rServicesP)
    : StdDlg(pParent, MonitorVorlage(IDD_DATUM_UHRZEIT)),
      EditRufNr(this, 120),
      fHauptFenster(std::move(fHauptFensterP)),
      rMessageBox(rMessageBoxP),
      rClock(rClockP),
      rServices(rServicesP) {
    EditRufNr.LimitText(21);
    Ausfuehren();
}

int DatumUhrzeitDialog::OnOk() {
    // The query removes the monitor's link and polls on its own: not while
    // a poll runs below this dialog's loop. The dialog stays open for
    // another OK.
    if (pSettings == nullptr || capi::LeitwerkBase::IsGetAndDispRunning()) return 0;
    DatumUhrzeitAbfrage abfrage(*this, *pSettings, fHauptFenster, rMessageBox, rClock, rServices);
    return abfrage.Abfragen(EditRufNr.GetText().c_str(), pAppCAPIAccess, pMonitorLink);
}

void DatumUhrzeitDialog::ShowMeldung(const char* szText, const char* szTitel) {
    ::ShowMeldung(this, szText, szTitel);
}

void DatumUhrzeitDialog::SofortNeuZeichnen() {
    Update();
    if (GetParent() != nullptr) GetParent()->Update();
}

void DatumUhrzeitDialog::WaitCursorOn() {
    ::WaitCursorOn();
}

void DatumUhrzeitDialog::WaitCursorOff() {
    ::WaitCursorOff();
}

void* DatumUhrzeitDialog::BoxBesitzer() {
    // The kit's message boxes take their owner as the window.
    return static_cast<zWindow*>(this);
}
