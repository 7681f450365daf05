// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog for the own country and area code.
#include "monitor/ui/number_dialog.h"

#include <string>

#include "monitor/ini_file.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/number_ini.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zdialog_template.h"
#include "ui/dialog_vorlagen.h"
#include "ui/meldung_cls.h"

namespace {

// Lets the user edit the own country and area code, runs the dialog from its constructor and takes
// the result over in OnOk. The constructor shows the codes in force; OnOk trims and checks both
// before it changes anything, then applies them to the running settings and writes them to the ini
// file. The layout is entered into the template table on first use, before the StdDlg base is
// built.
constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t EDIT_FEST = WS_BORDER | WS_TABSTOP | ES_LEFT;

using K = zControlKind;

const zDialogTemplate numbersTemplate = {
    "Nummern",
    "System",
    10,
    0,
    0,
    191,
    118,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {-1, K::StaticText,
         "Findet eine Nummer, wie sie eingegeben ist, keinen Eintrag, gelten '+49 89 1234567', "
         "'0049 89 1234567' und '089/1234567' als eine Nummer.",
         10, 6, 171, 34, SS_LEFT},
        {-1, K::StaticText, "&Landesvorwahl:", 10, 47, 71, 8, SS_LEFT},
        {110, K::Edit, "", 86, 46, 40, 12, EDIT_FEST},
        {-1, K::StaticText, "O&rtsvorwahl:", 10, 63, 71, 8, SS_LEFT},
        {120, K::Edit, "", 86, 62, 40, 12, EDIT_FEST},
        {-1, K::StaticText,
         "Ohne Landesvorwahl werden die Nummern nur verglichen, wie sie eingegeben sind.", 10, 80,
         171, 18, SS_LEFT},
        {1, K::DefPushButton, "&OK", 5, 100, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 135, 100, 50, 14, WS_TABSTOP},
    },
};

int TemplateId() {
    static const bool bEntered = [] {
        DialogVorlageEintragen(IDD_NUMBERS, &numbersTemplate);
        return true;
    }();
    (void)bEntered;
    return IDD_NUMBERS;
}

const char szCountryWrong[] =
    "\nDie Landesvorwahl besteht nur aus Ziffern (z.B. 49 f\xFCr Deutschland) oder bleibt leer.";
const char szAreaCodeWrong[] =
    "\nDie Ortsvorwahl besteht nur aus Ziffern (z.B. 89 f\xFCr M\xFCnchen) oder bleibt leer.";
const char szNotStored[] =
    "\nDie Einstellungen gelten jetzt, konnten aber nicht in 'Rufwacht.ini' gespeichert werden.";

// Removes spaces at both ends, but not tabs or spaces inside. For " 49 " the first kept position
// is 1 and the last 2, so 2 - 1 + 1 = 2 characters remain. A text of nothing but spaces becomes
// empty, which counts as a code left out.
std::string Trimmed(const std::string& str) {
    const size_t nFrom = str.find_first_not_of(' ');
    if (nFrom == std::string::npos) return {};
    return str.substr(nFrom, str.find_last_not_of(' ') - nFrom + 1);
}

}  // namespace

NumberDialog::NumberDialog(zWindow* pParent)
    : StdDlg(pParent, TemplateId()), EditCountry(this, 110), EditAreaCode(this, 120) {
    // Without settings there is nothing to show or change, so the dialog is built but not run.
    if (pSettings == nullptr) return;
    EditCountry.LimitText(6);
    EditAreaCode.LimitText(8);
    const NumberSettings& s = pSettings->GetNumberForm().Settings();
    EditCountry.SetText(s.strCountry.c_str());
    EditAreaCode.SetText(s.strAreaCode.c_str());
    EditCountry.SetFocus();
    Ausfuehren();
}

int NumberDialog::OnOk() {
    NumberSettings s;
    s.strCountry = Trimmed(EditCountry.GetText());
    s.strAreaCode = Trimmed(EditAreaCode.GetText());
    if (!CountryCodeValid(s.strCountry)) return EingabeAblehnen(this, EditCountry, szCountryWrong);
    if (!AreaCodeValid(s.strAreaCode)) return EingabeAblehnen(this, EditAreaCode, szAreaCodeWrong);
    if (pSettings == nullptr) return 1;
    // Only the codes change; the library already in use is handed back in. This comes before the
    // file is touched, so the new codes are in force even if saving fails, as szNotStored tells
    // the user.
    pSettings->SetNumberSettings(s, pSettings->GetNumberForm().Library());
    // The file keeps every other key as it was read.
    const std::string strPath = strProgDir + szNumberIniFile;
    IniFile ini;
    bool bStored = ini.Read(strPath);
    // After a failed read nothing is written, since the file would then lose the keys that could
    // not be read.
    if (bStored) {
        StoreNumberSettings(s, ini);
        bStored = ini.Write(strPath);
    }
    if (!bStored) ShowMeldung(this, szNotStored, "Meldung");
    // A failed save still closes the dialog as accepted, because the codes have been applied.
    return 1;
}
