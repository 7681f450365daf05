// SPDX-License-Identifier: GPL-3.0-or-later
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

// Start chooses the course of an alert from the window's state and nIconAktion and sets
// nAnzeigeRest, the count it shares with Step. Step reads that count but does not lower it, so the
// countdown belongs to its caller; at 0 it does the closing work, such as minimising or hiding the
// window again. bAnrufImIcon carries from Start to Step whether the call found the window iconic
// or hidden. SetIcon keeps pIconAktuell, the window and the tray on one picture, and a null icon
// is not passed to the tray.
void CallAlert::SetIcon(zIcon* pIcon) {
    rWindow.pIconAktuell = pIcon;
    rWindow.SetIcon(pIcon);
    zTrayIcon* pTray = rWindow.Infobereich();
    if (pTray != nullptr && pIcon != nullptr) pTray->SetIcon(pIcon);
}

void CallAlert::Start() {
    ActionVerwaltung& aktionen = *rWindow.pAktionen;
    nAnzeigeRest = uint16_t(aktionen.nAnzeigeTicks);
    if (rWindow.IsIconic() || !rWindow.IsVisible()) {
        rWindow.bAnrufImIcon = 1;
        if (aktionen.nIconAktion == 0) {
            if (!rWindow.IsVisible()) rWindow.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            rWindow.TitelAnrufVon();
            // Set again after the minimise and the new title, so that the alert runs its full
            // length whatever those two did to the count.
            nAnzeigeRest = uint16_t(aktionen.nAnzeigeTicks);
        } else if (aktionen.nIconAktion == 1 || aktionen.nIconAktion == 2) {
            // Only the program's own window is remembered: a dialog that was
            // active may be gone when the alert ends.
            rWindow.hVorherAktiv = zWindow::GetActiveWindow() == &rWindow ? &rWindow : nullptr;
            rWindow.SetFocus();
            rWindow.pPlacement->Show(SW_RESTORE);
            rWindow.pListe->SetFocus();
        }
        if (aktionen.bScrollLockBlinken) rWindow.pLed->bAktiv = 1;
    } else {
        rWindow.pPane->bFarbAnzeige = aktionen.bFarbAktion;
        rWindow.bAnrufImIcon = 0;
    }
}

void CallAlert::Step() {
    ActionVerwaltung& aktionen = *rWindow.pAktionen;
    // The tray's telephone rings for the whole alert, whatever the window.
    if (zTrayIcon* pTray = rWindow.Infobereich(); pTray != nullptr) {
        // The frames stand in reverse so that a falling count plays them forwards: 7, 6, 5, 4 give
        // the indexes 3, 2, 1, 0, that is pIcon200, pIcon300, pIcon400, pIcon100.
        zIcon* apTrayFrames[4] = {rWindow.pIcon100, rWindow.pIcon400, rWindow.pIcon300,
                                  rWindow.pIcon200};
        pTray->SetIcon(apTrayFrames[nAnzeigeRest % 4]);
    }
    if (!rWindow.IsIconic()) {
        rWindow.pPane->Invalidate(1);
        rWindow.pPane->Update();
        // With a line selected at count 6, the counts 6, 4, 2, 0 clear, select, clear and select.
        // The test on 0 makes the blinking end on the last line, the newest call, whatever the
        // rhythm was.
        if (aktionen.bListboxBlinken && nAnzeigeRest % 2 == 0) {
            if (rWindow.pListe->GetCurSel() != LB_ERR && nAnzeigeRest != 0)
                rWindow.pListe->SetCurSel(-1);
            else
                rWindow.pListe->SetCurSel(rWindow.pListe->GetCount() - 1);
        }
        if (nAnzeigeRest == 0 && rWindow.bAnrufImIcon && aktionen.nIconAktion == 2 &&
            !rWindow.bDialogOffen) {
            rWindow.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, CMD_MELDUNG_AUSSEN);
            rWindow.TitelAnrufVon();
            // An icon is never made the active window: the desktop would
            // restore it.
            if (rWindow.hVorherAktiv != nullptr && !rWindow.IsIconic())
                rWindow.hVorherAktiv->Activate();
        }
        return;
    }
    // CommandTable::ShowWindow sets szMonitorTitle, so a window the user has brought back
    // meanwhile is not hidden at the end.
    if (aktionen.bUnsichtbar && nAnzeigeRest == 0 && rWindow.GetTitle() != szMonitorTitle)
        rWindow.pPlacement->Show(SW_HIDE);
    // With nAnzeigeTicks at 20 this holds at count 19 alone, so title and focus are set once in an
    // alert and not on each step.
    if (nAnzeigeRest == aktionen.nAnzeigeTicks - 1 && rWindow.IsIconic()) {
        rWindow.TitelAnrufVon();
        rWindow.SetFocus();
    }
    zIcon* apFrames[4] = {rWindow.pIcon100, rWindow.pIcon400, rWindow.pIcon300, rWindow.pIcon200};
    SetIcon(apFrames[nAnzeigeRest % 4]);
    rWindow.Invalidate(0);
    rWindow.Update();
}
