// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the DDE parameters.
#include "monitor/ui/dde_para_dialog.h"

#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "ui/meldung_cls.h"

namespace {

const char szNamenFehlen[] =
    "\nServer-Bezeichnung und Topic-Bezeichnung m\xFCssen angegeben werden !";

}  // namespace

// The dialog's whole life passes inside this constructor: Ausfuehren runs it, so limits, texts and
// checks must be set before that call. Without settings the constructor returns early and the
// dialog is not run.
DDEParaDialog::DDEParaDialog(zWindow* pParent)
    : StdDlg(pParent, MonitorVorlage(IDD_DDE_PARA)),
      EditServer(this, 110),
      EditTopic(this, 120),
      CheckGerufeneEAZ(this, 130),
      CheckAdviseName(this, 457) {
    if (pSettings == nullptr) return;
    EditServer.LimitText(31);
    EditTopic.LimitText(31);
    EditServer.SetText(pSettings->szDDEServer);
    EditTopic.SetText(pSettings->szDDETopic);
    CheckGerufeneEAZ.Check(pSettings->bDDEGerufeneEAZ != 0);
    CheckAdviseName.Check(pSettings->bDDEAdviseName != 0);
    Ausfuehren();
}

// Both names are checked before anything is written, so a refusal leaves all four settings as they
// were. Returning 0 keeps the dialog open for a correction, 1 lets it close as accepted.
int DDEParaDialog::OnOk() {
    const std::string strServer = EditServer.GetText();
    const std::string strTopic = EditTopic.GetText();
    if (strServer.empty() || strTopic.empty()) {
        ShowMeldung(this, szNamenFehlen, szEingabefehler);
        return 0;
    }
    // Without settings OK still closes, storing nothing.
    if (pSettings == nullptr) return 1;
    TextUebernehmen(pSettings->szDDEServer, strServer);
    TextUebernehmen(pSettings->szDDETopic, strTopic);
    pSettings->bDDEGerufeneEAZ = CheckGerufeneEAZ.IsChecked() ? 1 : 0;
    pSettings->bDDEAdviseName = CheckAdviseName.IsChecked() ? 1 : 0;
    return 1;
}
