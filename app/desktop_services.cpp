// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's services of the main window: tray and notifications.
#include "app/desktop_services.h"

#include <vector>

#include "app/autostart_entry.h"
#include "app/desktop_dialog.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "capi/line_loader.h"
#include "monitor/caller_place.h"
#include "monitor/desktop_notification_text.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/ztray_icon.h"

DesktopServices::DesktopServices(MonitorApp& rOwner) : rWindow(rOwner) {}

DesktopServices::~DesktopServices() = default;

void DesktopServices::Load() {
    desktop = DesktopSettings::Load(strProgDir + "Rufwacht.ini");
    Apply();
}

void DesktopServices::Apply() {
    UpdateAutostart(desktop.bAutostart != 0);
    SetUpTray();
}

void DesktopServices::RemoveTray() {
    rWindow.SetIconTray(nullptr);
    pTray.reset();
}

void DesktopServices::SetUpTray() {
    if (!desktop.bInfobereich) {
        RemoveTray();
        return;
    }
    if (pTray != nullptr || !zTrayIcon::Available()) return;
    pTray = std::make_unique<zTrayIcon>();
    pTray->SetTitle(szMonitorTitle);
    pTray->SetIcon(rWindow.pIconAktuell);
    pTray->SetActivateHandler([this] { rWindow.Kommando(CMD_ZEIGEN); });
    UpdateTray();
    pTray->Show(true);
    // Where the platform has no icons (Wayland), the tray is the window's.
    rWindow.SetIconTray(pTray.get());
}

void DesktopServices::TrayTick(bool bCycleEnd) {
    // A panel that starts after the monitor (a start at login) gets the
    // icon within a minute.
    if (bCycleEnd && pTray == nullptr) SetUpTray();
    // Where the tray is the window's icon, a panel that went away takes the
    // icon with it (the window comes back), and one that came back is the
    // icon again.
    else if (bCycleEnd && !zAppFrame::HasPlatformIcons())
        rWindow.SetIconTray(zTrayIcon::Available() ? pTray.get() : nullptr);
    // The tooltip follows the line's state within about a second.
    if (pTray != nullptr && nTick % 7 == 0 && TrayLineText() != strTrayLine) UpdateTray();
}

std::string DesktopServices::TrayLineText() const {
    std::string strLinie = "Simulierte Leitung";
    if (rWindow.dienste.pLine != nullptr) rWindow.dienste.pLine->LineState(strLinie);
    return strLinie;
}

void DesktopServices::UpdateTray() {
    if (pTray == nullptr) return;
    // The line's state as far as the driver reports it. Where the tray is
    // the window's icon, it carries the icon's title ("Anruf von: ...").
    std::string strTip = "Rufwacht";
    if (rWindow.IconIsTray() && rWindow.IsIconic() && !rWindow.GetTitle().empty())
        strTip = rWindow.GetTitle();
    if (!strLastCall.empty()) strTip += "\n" + strLastCall;
    strTrayLine = TrayLineText();
    strTip += "\n" + strTrayLine;
    pTray->SetToolTip(strTip);

    std::vector<zTrayIcon::Item> aItems;
    aItems.push_back({"Anzeigen", [this] { rWindow.Kommando(CMD_ZEIGEN); }});
    // The last five list lines, newest first; each holds its call.
    const uint32_t nAnzahl = rWindow.aAnrufe.GetCount();
    const uint32_t nZeilen = nAnzahl < 5 ? nAnzahl : 5;
    if (nZeilen > 0) aItems.push_back({"", nullptr});
    for (uint32_t i = 0; i < nZeilen; ++i) {
        const int nZeile = int(nAnzahl - 1 - i);
        const AnrufEintrag anruf = *rWindow.aAnrufe.Eintrag(uint32_t(nZeile));
        aItems.push_back(
            {rWindow.pListe->GetString(nZeile), [this, anruf] { EnterCallerName(anruf); }});
    }
    aItems.push_back({"", nullptr});
    aItems.push_back({"Beenden", [this] { rWindow.Kommando(CMD_BEENDEN); }});
    pTray->SetMenu(aItems);
}

void DesktopServices::Notify(uint16_t bAbweisen) {
    const AnrufEintrag& aktuell = rWindow.AktuellerAnruf;
    const std::string strOrt = PlaceOfUnknownCaller(aktuell, pSettings->GetNumberForm());
    DesktopNotification n = DesktopNotificationText(aktuell, bAbweisen != 0, strOrt);
    // The tray's tooltip names the last call also without notifications.
    strLastCall = n.strSummary;
    DesktopNotifier* pNotifier = rWindow.dienste.pServices->pNotifier.get();
    if (pNotifier == nullptr || !desktop.bBenachrichtigung) return;
    const AnrufEintrag anruf = aktuell;
    std::weak_ptr<int> alive = pAlive;
    pNotifier->Notify(n, [this, anruf, alive](const std::string& strAction) {
        if (alive.expired()) return;
        if (strAction == "name")
            EnterCallerName(anruf);
        else
            rWindow.Kommando(CMD_ZEIGEN);
    });
}

void DesktopServices::EnterCallerName(const AnrufEintrag& rCall) {
    rWindow.Kommando(CMD_ZEIGEN);
    if (rWindow.bDialogOffen) return;
    nAnzeigeRest = 0;
    rWindow.LedAus();
    AnrufEintrag kopie = rCall;
    if (!rWindow.RunDialog<AnrufBearbDlg>(kopie)) return;
    // Every line of that number gets the name, as the directory does.
    pSettings->aVerzeichnis.SetzeName(kopie.szRufNr, kopie.szName);
    const int nZeile = rWindow.pListe->GetCurSel();
    rWindow.RebuildList();
    rWindow.pListe->SetFocus();
    if (nZeile != LB_ERR) rWindow.pListe->SetCurSel(nZeile);
}

int DesktopServices::Edit() {
    DesktopSettings neu = desktop;
    if (!rWindow.RunDialog<DesktopDialog>(neu)) return 1;
    desktop = neu;
    desktop.Save(strProgDir + "Rufwacht.ini");
    Apply();
    return 1;
}
