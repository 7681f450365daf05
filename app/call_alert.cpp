// The alert of a call.
#include "app/call_alert.h"

#include "actions/action_verwaltung.h"
#include "actions/led_blinker.h"
#include "app/desktop_services.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "app/window_placement.h"
#include "app/zwacht_pane.h"
#include "monitor/programm_werte.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zicon.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/ztray_icon.h"

void CallAlert::SetIcon(zIcon* pIcon) {
    w.pIconAktuell = pIcon;
    w.SetIcon(pIcon);
    zTrayIcon* pTray = w.Infobereich();
    if (pTray != nullptr && pIcon != nullptr) pTray->SetIcon(pIcon);
}

void CallAlert::Start() {
    ActionVerwaltung& aktionen = *w.pAktionen;
    nAnzeigeRest = uint16_t(aktionen.nAnzeigeTicks);
    if (w.IsIconic() || !w.IsVisible()) {
        w.bAnrufImIcon = 1;
        if (aktionen.nIconAktion == 0) {
            if (!w.IsVisible()) w.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            w.TitelAnrufVon();
            nAnzeigeRest = uint16_t(aktionen.nAnzeigeTicks);
        } else if (aktionen.nIconAktion == 1 || aktionen.nIconAktion == 2) {
            // Only the program's own window is remembered: a dialog that was
            // active may be gone when the alert ends.
            w.hVorherAktiv = zWindow::GetActiveWindow() == &w ? &w : nullptr;
            w.SetFocus();
            w.pPlacement->Show(SW_RESTORE);
            w.pListe->SetFocus();
        }
        if (aktionen.bScrollLockBlinken) w.pLed->bAktiv = 1;
    } else {
        w.pPane->bFarbAnzeige = aktionen.bFarbAktion;
        w.bAnrufImIcon = 0;
    }
}

void CallAlert::Step() {
    ActionVerwaltung& aktionen = *w.pAktionen;
    // The tray's telephone rings for the whole alert, whatever the window.
    if (zTrayIcon* pTray = w.Infobereich(); pTray != nullptr) {
        zIcon* apTrayFrames[4] = {w.pIcon100, w.pIcon400, w.pIcon300, w.pIcon200};
        pTray->SetIcon(apTrayFrames[nAnzeigeRest % 4]);
    }
    if (!w.IsIconic()) {
        w.pPane->Invalidate(1);
        w.pPane->Update();
        if (aktionen.bListboxBlinken && nAnzeigeRest % 2 == 0) {
            if (w.pListe->GetCurSel() != LB_ERR && nAnzeigeRest != 0)
                w.pListe->SetCurSel(-1);
            else
                w.pListe->SetCurSel(w.pListe->GetCount() - 1);
        }
        if (nAnzeigeRest == 0 && w.bAnrufImIcon && aktionen.nIconAktion == 2 && !w.bDialogOffen) {
            w.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, CMD_MELDUNG_AUSSEN);
            w.TitelAnrufVon();
            // An icon is never made the active window: the desktop would
            // restore it.
            if (w.hVorherAktiv != nullptr && !w.IsIconic()) w.hVorherAktiv->Activate();
        }
        return;
    }
    if (aktionen.bUnsichtbar && nAnzeigeRest == 0 && w.GetTitle() != szMonitorTitle)
        w.pPlacement->Show(SW_HIDE);
    if (nAnzeigeRest == aktionen.nAnzeigeTicks - 1 && w.IsIconic()) {
        w.TitelAnrufVon();
        w.SetFocus();
    }
    zIcon* apFrames[4] = {w.pIcon100, w.pIcon400, w.pIcon300, w.pIcon200};
    SetIcon(apFrames[nAnzeigeRest % 4]);
    w.Invalidate(0);
    w.Update();
}
