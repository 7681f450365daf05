// SPDX-License-Identifier: GPL-3.0-or-later
// The alerting settings dialog.
#include "actions/ui/action_dialog.h"

#include <cstdio>

#include "actions/action_verwaltung.h"
#include "actions/ui/action_templates.h"
#include "platform/qt/zcombo_box.h"

namespace {

// Shows the alerting values, runs the dialog inside its own constructor and, when accepted, writes
// the values back and saves them. The controls are filled before Ausfuehren and read after it, so
// a cancelled dialog leaves the holder as it was. The display time is kept in 150 ms ticks but
// chosen in whole seconds.
constexpr int nSekundenListe = 30;

}  // namespace

ActionDialog::ActionDialog(zWindow* pParent, ActionVerwaltung& rActions)
    : StdDlg(pParent, ActionVorlage(IDD_ACTION)),
      RadioBlinken(this, 101),
      RadioWiederherstellen(this, 102),
      CheckWiederIcon(this, 788) {
    zCheckBox(this, 799).Check(rActions.bUnsichtbar != 0);
    zCheckBox(this, 825).Check(rActions.bFarbAktion != 0);
    zCheckBox(this, 827).Check(rActions.bListboxBlinken != 0);
    zCheckBox(this, 858).Check(rActions.bScrollLockBlinken != 0);

    zComboBox sekunden(this, 830);
    for (int i = 1; i <= nSekundenListe; ++i) {
        char sz[8];
        std::snprintf(sz, sizeof sz, " %2d", i);
        sekunden.AddString(sz);
    }
    sekunden.SetCurSel(SekundenIndex(rActions.nAnzeigeTicks));

    if (rActions.nIconAktion == 0) {
        RadioBlinken.Check(1);
        CheckWiederIcon.Check(0);
        CheckWiederIcon.Enable(0);
        bWiederherstellen = 0;
    } else {
        RadioWiederherstellen.Check(1);
        bWiederherstellen = 1;
        if (rActions.nIconAktion == 2) CheckWiederIcon.Check(1);
    }

    Ausfuehren();
    if (bAccepted == 1) Speichern(rActions);
}

ActionDialog::~ActionDialog() = default;

int ActionDialog::SekundenIndex(int16_t nTicks) {
    // The display time in seconds, rounded up from 0.55 on, minus one. Worked
    // out in full width: a long time from the file must not wrap round into
    // a short one.
    const int nIndex = (int(nTicks) * 150 + 450) / 1000 - 1;
    // 24 ticks give (3600 + 450) / 1000 - 1 = 3, the line for 4 seconds. A time outside the list
    // gives -1.
    return nIndex >= 0 && nIndex < nSekundenListe ? nIndex : -1;
}

int16_t ActionDialog::TicksAusIndex(int nIndex) {
    // Index 3 means 4 seconds: 4000 / 150 = 26 ticks, which SekundenIndex maps to 3 again. Index
    // -1 gives 0 ticks.
    return int16_t(((nIndex + 1) * 1000) / 150);
}

// bWiederherstellen holds the previous choice. Clicking the restore button again thus keeps the
// check box as the user set it; a change from blinking clears and enables it.
void ActionDialog::OnOtherCommand(uint32_t nId) {
    if (nId != 101 && nId != 102) return;
    if (RadioWiederherstellen.IsChecked() && bWiederherstellen == 0) {
        CheckWiederIcon.Check(0);
        CheckWiederIcon.Enable(1);
    }
    if (RadioBlinken.IsChecked()) {
        CheckWiederIcon.Check(0);
        CheckWiederIcon.Enable(0);
    }
    bWiederherstellen = RadioWiederherstellen.IsChecked() ? 1 : 0;
}

void ActionDialog::Speichern(ActionVerwaltung& rActions) {
    if (RadioBlinken.IsChecked())
        rActions.nIconAktion = 0;
    else
        rActions.nIconAktion = CheckWiederIcon.IsChecked() ? 2 : 1;
    rActions.bUnsichtbar = zCheckBox(this, 799).IsChecked() ? 1 : 0;
    rActions.bFarbAktion = zCheckBox(this, 825).IsChecked() ? 1 : 0;
    rActions.bListboxBlinken = zCheckBox(this, 827).IsChecked() ? 1 : 0;
    rActions.bScrollLockBlinken = zCheckBox(this, 858).IsChecked() ? 1 : 0;
    rActions.nAnzeigeTicks = TicksAusIndex(zComboBox(this, 830).GetCurSel());
    rActions.Save();
}
