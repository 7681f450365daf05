// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the leading-zero length.
#include "monitor/ui/null_pad_dialog.h"

#include <cstdio>

#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/qt/zcombo_box.h"

namespace {

constexpr int nKuerzeste = 6;
constexpr int nLaengste = 12;

}  // namespace

NullPadDialog::NullPadDialog(zWindow* pParent) : StdDlg(pParent, MonitorVorlage(IDD_NULL_PAD)) {
    if (pSettings == nullptr) return;
    zComboBox laengen(this, 830);
    for (int n = nKuerzeste; n <= nLaengste; ++n) {
        char szEintrag[8];
        std::snprintf(szEintrag, sizeof szEintrag, " %2d", n);
        laengen.AddString(szEintrag);
    }
    // A length outside 6 to 12 (from an edited data file) selects nothing.
    const int nIndex = pSettings->nNullAbLaenge - nKuerzeste;
    laengen.SetCurSel(nIndex >= 0 && nIndex <= nLaengste - nKuerzeste ? nIndex : -1);
    laengen.SetFocus();

    Ausfuehren();

    // With nothing selected the stored length stays as it was.
    const int nGewaehlt = laengen.GetCurSel();
    if (IsAccepted() == 1 && nGewaehlt >= 0)
        pSettings->nNullAbLaenge = int16_t(nGewaehlt + nKuerzeste);
}
