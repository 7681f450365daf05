// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's dialog templates, in dialog units, controls in template
// order (which is the tab order).
#include "monitor/ui/monitor_vorlagen.h"

#include "platform/api/win_constants.h"
#include "platform/qt/zdialog_template.h"
#include "ui/dialog_vorlagen.h"

namespace {

// Eight dialog layouts are kept here as constant data and entered into the program's template
// table under their numbers. A dialog class calls MonitorVorlage in the argument for its StdDlg
// base, so the table is filled before the base asks for the layout. The table is given the
// addresses of the constants, which therefore have to live as long as the program, as they do at
// namespace scope. The dialog classes find their controls by the numbers given here, so a number
// changed in a layout has to be changed in its class as well. Labels and frames that no code needs
// to find carry -1.
constexpr uint32_t DS_MODALFRAME = 0x0080;
// The value has the top bit of 32 set, so the style words have to stay unsigned. These constants
// have internal linkage, so number_dialog.cpp can define the same names for itself.
constexpr uint32_t WS_POPUP = 0x80000000;

// Edits with a border; those that do not scroll take no more text than
// fits their width.
constexpr uint32_t EDIT_FEST = WS_BORDER | WS_TABSTOP | ES_LEFT;
// For fields whose text may be longer than the box. Edit 121 of the directory dialog is 64 units
// wide, about 16 average characters at 4 units each, while RufNrNamenDialog lets it take 21.
constexpr uint32_t EDIT_ROLLT = WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

using K = zControlKind;

// The number field 110 stands behind both buttons, so the tab key goes from the name to OK,
// Abbruch and then to the number. The label with "&Name:" has to stay directly before edit 120,
// because a label's mnemonic moves the focus to the next control that can take it.
const zDialogTemplate vorlageAnrufBearb = {
    "Zuordnung Rufnummer zu Name ",
    "System",
    10,
    0,
    0,
    210,
    65,
    WS_CAPTION | DS_MODALFRAME,
    {
        {-1, K::StaticText, "Rufnummer:", 4, 10, 45, 8, SS_LEFT},
        {-1, K::StaticText, "&Name:", 4, 29, 44, 8, SS_LEFT},
        {120, K::Edit, "", 52, 27, 100, 12, EDIT_FEST},
        {1, K::DefPushButton, "&OK", 52, 45, 40, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 112, 45, 40, 14, WS_TABSTOP},
        {110, K::Edit, "", 52, 8, 100, 12, EDIT_FEST},
        {145, K::StaticText, "", 158, 10, 50, 8, SS_LEFT},
    },
};

// The same with a line of its own under the buttons for the place of an
// unknown caller (static 146).
const zDialogTemplate templateCallNamePlace = [] {
    // The copy needs vorlageAnrufBearb to be built already. Within one source file such constants
    // are initialized from top to bottom, so this template has to stay below the one it copies.
    // Changes to the base layout carry over by themselves.
    zDialogTemplate t = vorlageAnrufBearb;
    // The dialog grows by 12 units, from 65 to 77. The new line starts at 65 and is 8 high, so it
    // ends at 73 and leaves 4 units below it.
    t.cy = 77;
    // Appending leaves the copied controls and their tab order as they are. A change to the base
    // layout that moves its buttons down has to move this line and the height above too.
    t.aItems.push_back({146, K::StaticText, "", 4, 65, 202, 8, SS_LEFT});
    return t;
}();

// RufNrNamenDialog binds the list 110, the edits 120, 121 and 413, the check box 724 and the
// buttons 113, 140 and 220. The left edges given for the headings 112 and 111 are only starting
// values, since the dialog moves both over the columns of its list font. There is no button 2
// here: Neu, Ändern and Löschen work on the directory at once, so nothing is held back that a
// cancel could drop.
const zDialogTemplate vorlageRufNrNamen = {
    "Zuordnungen Rufnummer zu Name",
    "MS Sans Serif",
    8,
    0,
    0,
    222,
    174,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {112, K::StaticText, "&Rufnummer", 7, 4, 51, 8, SS_LEFT},
        {110, K::ListBox, nullptr, 7, 15, 208, 79,
         WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP},
        {-1, K::StaticText, "R&ufnummer:", 7, 99, 51, 8, SS_LEFT},
        {121, K::Edit, "", 7, 109, 64, 12, EDIT_ROLLT},
        {-1, K::StaticText, "Name:", 76, 99, 50, 8, SS_LEFT},
        {120, K::Edit, "", 76, 109, 88, 12, EDIT_ROLLT},
        {-1, K::StaticText, "&Dienstekennung:", 7, 125, 58, 8, SS_LEFT},
        {413, K::Edit, "", 76, 123, 25, 12, EDIT_ROLLT},
        {-1, K::StaticText, "(0=alles, 01=analog, 07=Daten)", 107, 125, 113, 8, SS_LEFT},
        {-1, K::StaticText, "Anrufer abweisen:", 7, 139, 64, 8, SS_LEFT},
        {724, K::AutoCheckBox, "&Besetztzeichen schicken  ('X')", 76, 137, 144, 12, WS_TABSTOP},
        {220, K::PushButton, "&Neu", 7, 156, 42, 14, WS_TABSTOP},
        {113, K::PushButton, "&\xC4ndern ", 76, 156, 42, 14, WS_TABSTOP},
        {140, K::PushButton, "&L\xF6schen", 122, 156, 42, 14, WS_TABSTOP},
        {1, K::DefPushButton, "&OK", 174, 107, 42, 14, WS_TABSTOP},
        {111, K::StaticText, "Name", 113, 4, 52, 8, SS_LEFT},
        {456, K::PushButton, "&Hinweis", 174, 156, 42, 14, WS_TABSTOP},
    },
};

// Drop-down 830 starts empty, and NullPadDialog fills it with the lengths 6 to 12. The long text
// is broken after \xE4 because the following "c" is a hexadecimal digit and would be read as part
// of the escape; the pieces are joined again by the language.
const zDialogTemplate vorlageNullPad = {
    "Darstellung der Rufnummer",
    "MS Sans Serif",
    8,
    0,
    0,
    163,
    112,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {-1, K::StaticText, "Null einf\xFCgen ab", 6, 72, 58, 8, SS_LEFT},
        {830, K::DropDownList, nullptr, 66, 71, 26, 39, WS_VSCROLL | WS_TABSTOP},
        {-1, K::StaticText, "Ziffern L\xE4nge", 97, 73, 64, 8, SS_LEFT},
        {1, K::DefPushButton, "&OK", 6, 91, 42, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 99, 91, 42, 14, WS_TABSTOP},
        {-1, K::StaticText,
         "Manchmal wird trotz eines Ferngespr\xE4"
         "chs keine f\xFChrende Null von der ISDN-Karte geliefert.",
         7, 6, 149, 27, SS_LEFT},
        {-1, K::StaticText,
         "Sie k\xF6nnen hier angeben, ab welcher Rufnummern-L\xE4nge automatisch eine Null vorne "
         "angef\xFCgt werden soll:",
         7, 35, 143, 34, SS_LEFT},
    },
};

// For EAZ 1 to 8 the control number is 199 plus the digit, so EAZ 3 is box 202. EAZ 0 does not
// follow this and has 208. The tab order runs down the left column, then down the right one, and
// ends at 208 below them.
const zDialogTemplate vorlageEAZ = {
    "Lausch-EAZ's definieren",
    "System",
    10,
    0,
    0,
    172,
    144,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {200, K::AutoCheckBox, "EAZ 1", 15, 75, 35, 10, WS_TABSTOP},
        {201, K::AutoCheckBox, "EAZ 2", 15, 85, 35, 10, WS_TABSTOP},
        {202, K::AutoCheckBox, "EAZ 3", 15, 95, 35, 10, WS_TABSTOP},
        {203, K::AutoCheckBox, "EAZ 4", 15, 105, 36, 10, WS_TABSTOP},
        {204, K::AutoCheckBox, "EAZ 5", 56, 75, 33, 10, WS_TABSTOP},
        {205, K::AutoCheckBox, "EAZ 6", 56, 85, 32, 10, WS_TABSTOP},
        {206, K::AutoCheckBox, "EAZ 7", 56, 95, 32, 10, WS_TABSTOP},
        {207, K::AutoCheckBox, "EAZ 8", 56, 105, 33, 10, WS_TABSTOP},
        {208, K::AutoCheckBox, "EAZ 0 (alle Anrufe)", 15, 119, 72, 10, WS_TABSTOP},
        {-1, K::BlackFrame, nullptr, 7, 68, 86, 68, SS_BLACKFRAME},
        {-1, K::StaticText,
         "Hier k\xF6nnen Sie festlegen, welche Endziffern (EAZ's) \xFC"
         "berwacht werden sollen.\nSie brauchen nur etwas einstellen, falls ein zweites "
         "ISDN-Programm eine EAZ \xFC"
         "berwacht (z.B. als Server) und es sonst zu einem Konflikt kommt.",
         12, 10, 148, 49, SS_LEFT},
        {-1, K::BlackFrame, nullptr, 7, 7, 157, 55, SS_BLACKFRAME},
        {1, K::DefPushButton, "&OK", 114, 68, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 114, 122, 50, 14, WS_TABSTOP},
    },
};

// One field serves two purposes: the label at the end, placed right under "Topic-Bezeichnung",
// says that the text of edit 120 is the item name too. Frames and plain texts take no focus, so
// they can stand last without changing the way from field to field.
const zDialogTemplate vorlageDDEPara = {
    "DDE-Parameter einstellen",
    "System",
    10,
    0,
    0,
    191,
    156,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {-1, K::StaticText, "&Server-Bezeichnung:", 10, 64, 71, 8, SS_LEFT},
        {110, K::Edit, "", 86, 63, 95, 12, EDIT_FEST},
        {-1, K::StaticText, "&Topic-Bezeichnung:", 10, 79, 69, 8, SS_LEFT},
        {120, K::Edit, "", 86, 78, 95, 12, EDIT_FEST},
        {130, K::AutoCheckBox,
         "&Gerufene EAZ auch \xFC"
         "bergeben",
         10, 102, 117, 12, WS_TABSTOP},
        {457, K::AutoCheckBox,
         "Bei Ad&vise \"<RufNr>|<Name>\" \xFC"
         "bergeben",
         10, 114, 167, 12, WS_TABSTOP},
        {1, K::DefPushButton, "&OK", 5, 138, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 135, 138, 50, 14, WS_TABSTOP},
        {-1, K::BlackFrame, nullptr, 5, 59, 180, 71, SS_BLACKFRAME},
        {-1, K::StaticText,
         "Der Rufwacht arbeitet auch als DDE-Server. Bei einem Anruf kann die Rufnummer "
         "automatisch an einen DDE-Client \xFC"
         "bermittelt werden, sofern dieser eine 'Hot-Link'-Verbindung zum Server aufgebaut "
         "hat. DDE-Requests sind auch m\xF6glich. ",
         10, 9, 171, 42, SS_LEFT},
        {-1, K::BlackFrame, nullptr, 5, 6, 180, 48, SS_BLACKFRAME},
        {-1, K::StaticText, "(=Item-Bezeichnung)", 10, 89, 70, 8, SS_LEFT},
    },
};

// The text is split before "BERHAUPT" because capital letters from A to F count as hexadecimal
// digits too, and the escape \xDC would go on into the word. The label behind edit 120 tells the
// user that the number may be left empty; it starts at 143, just right of the field's end at 77 +
// 61 = 138.
const zDialogTemplate vorlageDatumUhrzeit = {
    "PC-Datum und -Uhrzeit \xFC"
    "ber ISDN-Abfrage setzen",
    "System",
    10,
    0,
    0,
    208,
    131,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {-1, K::StaticText,
         "Um Datum und Uhrzeit aus dem ISDN-Netz zu ermitteln, mu\xDF Ihre ISDN-Karte sich selbst "
         "anrufen, oder Sie lassen es einfach klingeln.\nBeachten Sie bei "
         "Euro-ISDN-Anschl\xFCssen, "
         "da\xDF Ihre Karte die EAZ (letzte Ziffer der Rufnummer) richtig umsetzt.\n\n"
         "FUNKTIONIERT BEI SEHR VIELEN EURO-ISDN ANSCHL\xDCSSEN \xDC"
         "BERHAUPT NICHT - SORRY\n(Oder wei\xDF jemand wie?)!",
         10, 10, 187, 75, SS_CENTER},
        {-1, K::StaticText, "&Eigene Rufnummer:", 6, 97, 70, 8, SS_LEFT},
        {120, K::Edit, "", 77, 95, 61, 12, EDIT_FEST},
        {1, K::DefPushButton, "&OK", 6, 111, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 151, 111, 50, 14, WS_TABSTOP},
        {-1, K::BlackFrame, nullptr, 6, 6, 195, 83, SS_BLACKFRAME},
        {-1, K::StaticText, "(oder leer lassen)", 143, 97, 61, 8, SS_LEFT},
    },
};

// The line: the drop-down of the lines, host, port and topic, the SIP
// telephone's user, password, transport and refusal code, the state, the
// notes and the connection test.
const zDialogTemplate vorlageAnschluss = {
    "Anschluss",
    "MS Sans Serif",
    8,
    0,
    0,
    240,
    218,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
    {
        {-1, K::StaticText, "&Leitung:", 7, 9, 40, 8, SS_LEFT},
        {110, K::DropDownList, nullptr, 50, 7, 140, 70, WS_TABSTOP | WS_VSCROLL},
        {-1, K::StaticText, "&Host:", 7, 27, 40, 8, SS_LEFT},
        {120, K::Edit, "", 50, 25, 90, 12, EDIT_ROLLT},
        {125, K::StaticText, "", 145, 27, 90, 8, SS_LEFT},
        {-1, K::StaticText, "&Port:", 7, 43, 40, 8, SS_LEFT},
        {130, K::Edit, "", 50, 41, 30, 12, EDIT_FEST},
        {135, K::StaticText, "", 85, 43, 80, 8, SS_LEFT},
        {-1, K::StaticText, "Th&ema:", 7, 59, 40, 8, SS_LEFT},
        {190, K::Edit, "", 50, 57, 183, 12, EDIT_ROLLT},
        {-1, K::StaticText, "Ben&utzer:", 7, 75, 40, 8, SS_LEFT},
        {200, K::Edit, "", 50, 73, 70, 12, EDIT_ROLLT},
        {-1, K::StaticText, "Pass&wort:", 125, 75, 38, 8, SS_LEFT},
        {210, K::Edit, "", 163, 73, 70, 12, EDIT_ROLLT | ES_PASSWORD},
        {-1, K::StaticText, "T&ransport:", 7, 91, 40, 8, SS_LEFT},
        {220, K::DropDownList, nullptr, 50, 89, 70, 40, WS_TABSTOP | WS_VSCROLL},
        {-1, K::StaticText, "Abwei&sen:", 125, 91, 38, 8, SS_LEFT},
        {230, K::DropDownList, nullptr, 163, 89, 70, 40, WS_TABSTOP | WS_VSCROLL},
        {-1, K::StaticText, "Zustand:", 7, 108, 40, 8, SS_LEFT},
        {140, K::StaticText, "", 50, 108, 183, 18, SS_LEFT},
        {150, K::StaticText, "", 7, 128, 226, 10, SS_LEFT},
        {160, K::StaticText, "", 7, 140, 226, 18, SS_LEFT},
        {170, K::PushButton, "Verbindung &testen", 7, 161, 70, 14, WS_TABSTOP},
        {180, K::StaticText, "", 82, 163, 151, 18, SS_LEFT},
        {1, K::DefPushButton, "&OK", 7, 198, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 183, 198, 50, 14, WS_TABSTOP},
    },
};

}  // namespace

// The ID passes through unchanged, which lets the call stand inside a constructor's initializer
// list, where no separate statement could fill the table first.
int MonitorVorlage(int nId) {
    // A local static is initialized on the first call, and the language makes this happen once
    // even if threads meet here. Later calls skip the lambda. The value itself has no use, hence
    // the cast to void.
    static const bool bEingetragen = [] {
        // A new template needs its own line here as well as its number in the header; defining the
        // constant alone does not make it known to the table.
        DialogVorlageEintragen(IDD_ANRUF_BEARB, &vorlageAnrufBearb);
        DialogVorlageEintragen(IDD_CALL_NAME_PLACE, &templateCallNamePlace);
        DialogVorlageEintragen(IDD_DATUM_UHRZEIT, &vorlageDatumUhrzeit);
        DialogVorlageEintragen(IDD_RUFNR_NAMEN, &vorlageRufNrNamen);
        DialogVorlageEintragen(IDD_NULL_PAD, &vorlageNullPad);
        DialogVorlageEintragen(IDD_EAZ, &vorlageEAZ);
        DialogVorlageEintragen(IDD_DDE_PARA, &vorlageDDEPara);
        DialogVorlageEintragen(IDD_ANSCHLUSS, &vorlageAnschluss);
        return true;
    }();
    (void)bEingetragen;
    // nId is not compared with the numbers entered above: 600 comes back as 600, and so does a
    // number that has no template here.
    return nId;
}
