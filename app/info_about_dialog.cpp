// SPDX-License-Identifier: GPL-3.0-or-later
// The info dialog.
#include "app/info_about_dialog.h"

#include <cstdio>

#include "capi/capi_access.h"
#include "monitor/programm_werte.h"
#include "platform/qt/zclipboard.h"
#include "platform/qt/zstatic_text.h"
#include "ui/dialog_vorlagen.h"

namespace {

// Builds one line of at most 255 characters, cutting a longer one; a null text leaves just the
// label. pszFormat must hold exactly one %s.
void ZeileSetzen(zDialogFrame* pDialog, int nId, const char* pszFormat, const char* pszText) {
    char szZeile[256];
    std::snprintf(szZeile, sizeof szZeile, pszFormat, pszText != nullptr ? pszText : "");
    zStaticText(pDialog, nId).SetText(szZeile);
}

}  // namespace

InfoAboutDialog::InfoAboutDialog(zWindow* pParent) : StdDlg(pParent, IDD_INFO) {
    if (pAppCAPIAccess != nullptr && pAppCAPIAccess->IsLoaded() == 1) {
        ZeileSetzen(this, 200, "ISDN-Karte von: %s", pAppCAPIAccess->GetManufacturerText());
        ZeileSetzen(this, 201, "Kartenversion: %s", pAppCAPIAccess->GetVersionText());
        ZeileSetzen(this, 202, "Seriennummer: %s", pAppCAPIAccess->GetSerialNoText());
    } else {
        zStaticText(this, 201).SetText("CAPI ist nicht installiert");
    }
    // Runs the dialog inside the constructor, so the lines must be set before this; the caller
    // gets the object back once the dialog has closed.
    Ausfuehren();
}

// Copying leaves the dialog open, so the button can be pressed again.
void InfoAboutDialog::OnOtherCommand(uint32_t nId) {
    if (nId == 444) zClipboard::SetText(szKontaktText);
}
