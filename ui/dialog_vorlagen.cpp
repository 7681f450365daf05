// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates of the message window and the info dialog, and the
// table in which every dialog of the program finds its template.
#include "ui/dialog_vorlagen.h"

#include <map>

#include "platform/api/win_constants.h"

namespace {

// Keeps the layouts of two dialogs as constant data and finds a layout by its resource id through
// a map of pointers. StdDlg's constructor asks DialogVorlage for its template, so an id has to be
// entered before the dialog is constructed; otherwise the dialog is built from the empty fallback.
constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t WS_POPUP = 0x80000000;

// The text control 101 is the one MeldungCls fills; its sample text is replaced there. It lies
// inside the frame: it spans 43 to 235 across, the frame 39 to 238.
const zDialogTemplate vorlageMeldung = {
    "Meldung",
    "MS Sans Serif",
    8,
    0,
    0,
    243,
    109,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {1, zControlKind::DefPushButton, "&OK", 94, 90, 54, 15, WS_TABSTOP},
        {101, zControlKind::StaticText, "Text1\nText2\nText3\nText4\nText5\nText6\nText7", 43, 11,
         192, 70, SS_CENTER},
        {-1, zControlKind::BlackFrame, nullptr, 39, 7, 199, 78, SS_BLACKFRAME},
    },
};

// The caption is split after \xDC because a hex escape takes in all hex digits that follow, and
// the "be" of "ber" would count as such. Button 444 is neither OK nor cancel, so StdDlg hands it
// to OnOtherCommand.
const zDialogTemplate vorlageInfo = {
    "\xDC"
    "ber Rufwacht...",
    "System",
    10,
    0,
    0,
    197,
    125,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {1, zControlKind::DefPushButton, "&OK", 73, 108, 50, 14, WS_TABSTOP},
        {-1, zControlKind::StaticText, szKontaktText, 1, 47, 194, 43, SS_CENTER},
        {202, zControlKind::StaticText,
         "f\xFC"
         "r CAPI 1.1 und CAPI 2.0",
         1, 33, 194, 10, SS_CENTER},
        {201, zControlKind::StaticText, "zeigt jeden ankommenden Ruf\nmit Nummer, Name und Zeit", 1,
         15, 194, 16, SS_CENTER},
        {200, zControlKind::StaticText, "Rufwacht - der ISDN-Anrufmonitor", 1, 5, 195, 10,
         SS_CENTER},
        {-1, zControlKind::StaticText, "Version 4.0", 127, 112, 67, 8, SS_CENTER},
        {-1, zControlKind::StaticText, "Version 4.0", 3, 112, 67, 8, SS_CENTER},
        {444, zControlKind::PushButton,
         "&Anschrift ins Clipboard f\xFC"
         "r eMail, Fax oder Brief",
         16, 89, 165, 12, WS_TABSTOP},
    },
};

const zDialogTemplate vorlageLeer = {"", "System", 10, 0, 0, 100, 50, WS_POPUP | WS_CAPTION, {}};

// The map is built on the first call, so templates can be entered even from static initialisers of
// other files, whatever order those run in.
std::map<int, const zDialogTemplate*>& Tabelle() {
    static std::map<int, const zDialogTemplate*> aTabelle = {
        {IDD_MELDUNG, &vorlageMeldung},
        {IDD_INFO, &vorlageInfo},
    };
    return aTabelle;
}

}  // namespace

const char szKontaktText[] =
    "Das Rufwacht-Team\n"
    "ISDN-Anrufmonitor f\xFC"
    "r den Linux-Desktop\n"
    "Fragen, Fehler, W\xFC"
    "nsche:\n"
    "rufwacht@example.org";

void DialogVorlageEintragen(int nId, const zDialogTemplate* pVorlage) {
    // Null is dropped here because DialogVorlage dereferences each entry it finds without a check.
    if (pVorlage != nullptr) Tabelle()[nId] = pVorlage;
}

const zDialogTemplate& DialogVorlage(int nId) {
    auto it = Tabelle().find(nId);
    return it != Tabelle().end() ? *it->second : vorlageLeer;
}
