// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the listened EAZs.
#include "monitor/ui/eaz_dialog.h"

#include <cstdint>

#include "capi/capi_access.h"
#include "capi/leitwerk_base.h"
#include "monitor/link_renewal.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/rufwachttor.h"
#include "monitor/ui/monitor_vorlagen.h"

EAZDialog::EAZDialog(zWindow* pParent, MonitorWindowAccess fHauptFensterP,
                     capi::CAPIServices& rServicesP)
    : StdDlg(pParent, MonitorVorlage(IDD_EAZ)),
      fHauptFenster(std::move(fHauptFensterP)),
      rServices(rServicesP) {
    for (int i = 0; i < 9; ++i) apEAZ[i] = std::make_unique<zCheckBox>(this, 200 + i);
    if (pSettings == nullptr) return;
    // Box 200 + i is EAZ i + 1 (bit i + 1); box 208 is EAZ 0 (bit 0).
    for (int i = 0; i < 8; ++i) apEAZ[i]->Check((pSettings->wLauschEAZ >> (i + 1)) & 1);
    apEAZ[8]->Check(pSettings->wLauschEAZ & 1);
    Ausfuehren();
}

int EAZDialog::OnOk() {
    if (pSettings == nullptr) return 1;
    uint16_t wMaske = 0;
    for (int i = 0; i < 8; ++i)
        if (apEAZ[i]->IsChecked()) wMaske |= uint16_t(1u << (i + 1));
    if (apEAZ[8]->IsChecked()) wMaske |= 1;
    pSettings->wLauschEAZ = wMaske;

    // The poll may run below this dialog's loop (a message window of a
    // link's hook): then the main window re-creates registration and link
    // once the poll has ended, as its command 152 does.
    if (capi::LeitwerkBase::IsGetAndDispRunning()) {
        if (MonitorWindow* pFenster = fHauptFenster ? fHauptFenster() : nullptr)
            pFenster->KommandoPosten(CMD_MONITOR_NEU);
        return 1;
    }

    // The monitor listens again with the new mask, without a trace.
    RenewRegistrationAndLink(pAppCAPIAccess, pMonitorLink, *pSettings, fHauptFenster, rServices);
    return 1;
}
