// SPDX-License-Identifier: GPL-3.0-or-later
// The message window.
#include "ui/meldung_cls.h"

#include "platform/api/win_constants.h"
#include "platform/qt/zdc.h"
#include "platform/qt/zicon.h"
#include "platform/qt/zstatic_text.h"
#include "ui/dialog_vorlagen.h"

// Fills the message template with text and caption and runs it as a modal box. ShowMeldung keeps
// the window on its own stack, so it is gone when the call returns. A null text is shown as empty.
MeldungCls::MeldungCls(zWindow* pParent, const char* szText, const char* szTitel)
    : StdDlg(pParent, IDD_MELDUNG) {
    if (szTitel != nullptr) SetTitle(szTitel);
    zStaticText(this, 101).SetText(szText != nullptr ? szText : "");
    MarkMessageWindow(szText != nullptr ? szText : "");
    hIcon = zIcon::Exclamation();
    CenterWindow();
}

int MeldungCls::Paint(zDC& dc) {
    // The base paints first, so that the icon ends up on top of its drawing.
    zDialogFrame::Paint(dc);
    if (hIcon != nullptr) dc.DrawIcon(*hIcon, 20, 22);
    return 1;
}

void ShowMeldung(zWindow* pParent, const char* szText, const char* szTitel) {
    MeldungCls meldung(pParent, szText, szTitel);
    meldung.Show(SW_SHOW);
    meldung.RunModal();
}
