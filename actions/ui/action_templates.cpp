// SPDX-License-Identifier: GPL-3.0-or-later
// The actions' dialog templates, in dialog units, controls in template
// order (which is the tab order).
#include "actions/ui/action_templates.h"

#include "platform/api/win_constants.h"
#include "platform/qt/zdialog_template.h"
#include "ui/dialog_vorlagen.h"

namespace {

constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t WS_POPUP = 0x80000000;

// Edits with a border that scroll, so a long command line can be typed.
constexpr uint32_t EDIT_ROLLT = WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

using K = zControlKind;

const zDialogTemplate vorlageAction = {
    "Was tun, wenn's klingelt ?",
    "MS Sans Serif",
    8,
    46,
    79,
    148,
    180,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {799, K::AutoCheckBox, "&Unsichtbar, dann sichtbar werden", 8, 5, 133, 12, WS_TABSTOP},
        {-1, K::StaticText,
         "(Kein Icon, nichts in der Taskleiste)\nAnzeige mit 'Rufzeige'-Programm", 18, 17, 128, 18,
         SS_LEFT},
        {825, K::AutoCheckBox, "&Farb-Action falls im Vollbildmodus", 8, 36, 136, 12, WS_TABSTOP},
        {827, K::AutoCheckBox, "&Listbox blinken lassen", 8, 49, 96, 12, WS_TABSTOP},
        {858, K::AutoCheckBox,
         "&Scroll-Lock L\xE4"
         "mpchen blinken",
         8, 62, 141, 12, WS_TABSTOP},
        {-1, K::StaticText, "Anrufan&zeige f\xFCr", 8, 81, 58, 8, SS_LEFT},
        {830, K::DropDownList, nullptr, 68, 79, 26, 71, WS_VSCROLL | WS_TABSTOP},
        {-1, K::StaticText, "Sekunden", 99, 81, 45, 8, SS_LEFT},
        {-1, K::BlackFrame, nullptr, 8, 97, 131, 57, SS_BLACKFRAME},
        {-1, K::StaticText, "Anruf im Icon-Zustand, dann", 13, 102, 100, 8, SS_LEFT},
        {101, K::RadioButton, "&das Telefon blinken lassen", 13, 113, 120, 12, WS_TABSTOP},
        {102, K::RadioButton, "&Wiederherstellen des Fensters", 13, 125, 120, 12, WS_TABSTOP},
        {788, K::AutoCheckBox, "Nach Anzeige wieder als &Icon", 23, 138, 111, 12, WS_TABSTOP},
        {1, K::DefPushButton, "&OK", 8, 161, 42, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 97, 161, 42, 14, WS_TABSTOP},
    },
};

const zDialogTemplate vorlageProgAction = {
    "Actions definieren: Programm starten, wenn's klingelt ?",
    "MS Sans Serif",
    8,
    58,
    37,
    265,
    194,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {112, K::StaticText, "&Rufnummer", 7, 4, 51, 8, SS_LEFT},
        {111, K::StaticText, "Auszuf\xFChrendes Programm", 113, 4, 95, 8, SS_LEFT},
        {110, K::ListBox, nullptr, 7, 15, 251, 68,
         WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP},
        {-1, K::StaticText, "R&ufnummer:", 8, 85, 51, 8, SS_LEFT},
        {121, K::Edit, "", 7, 95, 85, 12, EDIT_ROLLT},
        {117, K::PushButton, "\xB7\xB7\xB7", 96, 93, 13, 14, WS_TABSTOP},
        {-1, K::StaticText, "Auszuf\xFChrendes &Programm:", 113, 85, 95, 8, SS_LEFT},
        {120, K::Edit, "", 111, 95, 147, 12, EDIT_ROLLT},
        {-1, K::StaticText, "Dienstekennung:", 7, 112, 58, 8, SS_LEFT},
        {413, K::Edit, "", 67, 110, 25, 12, EDIT_ROLLT},
        {-1, K::StaticText, "(0=alles, 01=analog, 07=Daten)", 98, 112, 126, 8, SS_LEFT},
        {220, K::PushButton, "&Neu", 7, 130, 42, 14, WS_TABSTOP},
        {113, K::PushButton, "&\xC4ndern ", 55, 130, 42, 14, WS_TABSTOP},
        {140, K::PushButton, "&L\xF6schen", 111, 130, 42, 14, WS_TABSTOP},
        {1, K::DefPushButton, "&OK", 169, 130, 42, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 216, 130, 42, 14, WS_TABSTOP},
        {-1, K::BlackFrame, nullptr, 7, 149, 251, 41, SS_BLACKFRAME},
        {300, K::PushButton, "&Hinweis zur Rufnummernangabe", 13, 153, 115, 14, WS_TABSTOP},
        {310, K::PushButton, "Hinweis zur &Programmangabe", 137, 153, 115, 14, WS_TABSTOP},
        {312, K::PushButton, "Hinweis f\xFCr &Entwickler", 13, 171, 115, 14, WS_TABSTOP},
    },
};

}  // namespace

int ActionVorlage(int nId) {
    static const bool bEingetragen = [] {
        DialogVorlageEintragen(IDD_ACTION, &vorlageAction);
        DialogVorlageEintragen(IDD_PROG_ACTION, &vorlageProgAction);
        return true;
    }();
    (void)bEingetragen;
    return nId;
}
