// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Desktop" and its template, in the style of the other
// settings dialogs: an explaining text in a frame, the switches in another.
#include "app/desktop_dialog.h"

#include "platform/api/win_constants.h"
#include "platform/qt/zcheck_box.h"
#include "platform/qt/zdialog_template.h"
#include "ui/dialog_vorlagen.h"

namespace {

constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t WS_POPUP = 0x80000000;
// These ids tie the template's controls to the check boxes wrapped in the constructor. The desktop
// integration test clicks 387 and 388 by number, so a change here must be made there too.
constexpr int ID_INFOBEREICH = 386;
constexpr int ID_BENACHRICHTIGUNG = 387;
constexpr int ID_AUTOSTART = 388;

using K = zControlKind;

// Positions are x, y, width, height. The switches stand 14 apart at 66, 80 and 94 and end at 106,
// inside the frame from 59 to 114; a fourth row would need a taller frame and lower buttons. The
// letters marked with & differ from one another (I, B, m, O, A). Frames and text carry the id -1,
// as nothing looks them up.
const zDialogTemplate vorlageDesktop = {
    "Desktop-Einstellungen",
    "System",
    10,
    0,
    0,
    191,
    140,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {ID_INFOBEREICH, K::AutoCheckBox, "Symbol im &Infobereich anzeigen", 10, 66, 170, 12,
         WS_TABSTOP},
        {ID_BENACHRICHTIGUNG, K::AutoCheckBox, "&Benachrichtigung bei jedem Anruf", 10, 80, 170, 12,
         WS_TABSTOP},
        {ID_AUTOSTART, K::AutoCheckBox, "Beim An&melden als Symbol starten", 10, 94, 170, 12,
         WS_TABSTOP},
        {1, K::DefPushButton, "&OK", 5, 122, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 135, 122, 50, 14, WS_TABSTOP},
        {-1, K::BlackFrame, nullptr, 5, 59, 180, 55, SS_BLACKFRAME},
        {-1, K::StaticText,
         "Der Rufwacht kann sich auch auf dem Desktop melden: mit einem Symbol im "
         "Infobereich, mit einer Benachrichtigung bei jedem Anruf, und er kann bei der "
         "Anmeldung von selbst starten.",
         10, 9, 171, 42, SS_LEFT},
        {-1, K::BlackFrame, nullptr, 5, 6, 180, 48, SS_BLACKFRAME},
    },
};

int VorlageDesktop() {
    // The static's initialiser runs on the first call only, so the template is registered once
    // however often the dialog opens. It is registered by address, which stays good because
    // vorlageDesktop lives as long as the program.
    static const bool bEingetragen = [] {
        DialogVorlageEintragen(IDD_DESKTOP, &vorlageDesktop);
        return true;
    }();
    (void)bEingetragen;
    return IDD_DESKTOP;
}

}  // namespace

// The whole life of the dialog passes in here: when the constructor returns, the dialog has been
// answered. VorlageDesktop stands in the base's initialiser so that the template is registered
// before StdDlg gets its id.
DesktopDialog::DesktopDialog(zWindow* pParent, DesktopSettings& rSettings)
    : StdDlg(pParent, VorlageDesktop()) {
    zCheckBox infobereich(this, ID_INFOBEREICH);
    zCheckBox benachrichtigung(this, ID_BENACHRICHTIGUNG);
    zCheckBox autostart(this, ID_AUTOSTART);
    infobereich.Check(rSettings.bInfobereich != 0);
    benachrichtigung.Check(rSettings.bBenachrichtigung != 0);
    autostart.Check(rSettings.bAutostart != 0);
    infobereich.SetFocus();

    Ausfuehren();

    // Leaving here keeps rSettings exactly as the caller passed it, so a cancelled dialog changes
    // nothing.
    if (IsAccepted() != 1) return;
    // The switches are stored as 0 or 1, so another non-zero value, shown as checked above, comes
    // back as 1.
    rSettings.bInfobereich = infobereich.IsChecked() ? 1 : 0;
    rSettings.bBenachrichtigung = benachrichtigung.IsChecked() ? 1 : 0;
    rSettings.bAutostart = autostart.IsChecked() ? 1 : 0;
}
