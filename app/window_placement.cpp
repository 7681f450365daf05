// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's place and states.
#include "app/window_placement.h"

#include "actions/action_verwaltung.h"
#include "app/call_alert.h"
#include "app/desktop_services.h"
#include "app/monitor_app.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zlist_box.h"

void WindowPlacement::Show(int nModus) {
    int bVorher = bEigeneAnzeige;
    bEigeneAnzeige = 1;
    rWindow.Show(nModus);
    bEigeneAnzeige = bVorher;
}

void WindowPlacement::Remember(int& nLinks, int& nOben) const {
    zRect rc;
    if (rWindow.GetWindowRect(rc)) {
        nLinks = rc.left;
        nOben = rc.top;
    }
}

void WindowPlacement::ShowAsIcon(int nModus) {
    rWindow.bMinimierung = 1;
    rWindow.SetTitle("");
    int16_t nX = pSettings->nIconX;
    int16_t nY = pSettings->nIconY;
    if (nModus != SW_HIDE) Show(nModus);
    pSettings->nIconX = nX;
    pSettings->nIconY = nY;
    rWindow.bMinimierung = 0;
    rWindow.SetTitle(szMonitorTitle);
    rWindow.Invalidate(1);
}

void WindowPlacement::Place() {
    ScreenMetrics& metrics = *rWindow.dienste.pServices->pScreenMetrics;
    zRect rcClient;
    rWindow.GetClientRect(rcClient);
    int cx = rcClient.Width() + 1;
    int cy = rcClient.Height() + metrics.GetSystemMetrics(SM_CYMENU) +
             metrics.GetSystemMetrics(SM_CYCAPTION) + 1;
    Show(SW_HIDE);
    rWindow.MoveWindow(pSettings->nFensterX, pSettings->nFensterY, cx, cy);

    if (nStartShow == SW_SHOWMINIMIZED || nStartShow == SW_SHOWMINNOACTIVE) {
        // A minimised window is never moved here: the icon position is only
        // kept in the settings. In invisible mode the icon is never mapped:
        // a window mapped and unmapped at once may still be mapped by the
        // window manager, which takes the map request after the unmap.
        ShowAsIcon(rWindow.pAktionen->bUnsichtbar ? SW_HIDE : SW_SHOWMINNOACTIVE);
    } else {
        Show(SW_SHOWNORMAL);
        rWindow.pListe->SetFocus();
    }
}

void WindowPlacement::Moved() {
    // A minimised window keeps its normal place here: an icon has no place
    // of its own to record.
    if (!rWindow.IsVisible() || rWindow.IsIconic()) return;
    zRect rc;
    if (rWindow.GetWindowRect(rc)) {
        pSettings->nFensterX = int16_t(rc.left);
        pSettings->nFensterY = int16_t(rc.top);
    }
}

bool WindowPlacement::Restore() {
    // The stored icon place stays: the platform reports none.
    rWindow.pAlert->SetIcon(rWindow.pIcon100);
    rWindow.SetTitle(szMonitorTitle);
    Show(SW_SHOWNORMAL);
    rWindow.pListe->SetFocus();
    int nFX = pSettings->nFensterX;
    int nFY = pSettings->nFensterY;
    Remember(nFX, nFY);
    pSettings->nFensterX = int16_t(nFX);
    pSettings->nFensterY = int16_t(nFY);
    rWindow.LedAus();
    if (rWindow.IconIsTray()) rWindow.pDesktop->UpdateTray();
    return true;
}

bool WindowPlacement::Minimise() {
    nAnzeigeRest = 4;
    if (pSettings->nIconX == -1 && pSettings->nIconY == -1) return false;
    // The stored icon place is kept, not applied: this platform never moves
    // a minimised window.
    ShowAsIcon(SW_SHOWMINIMIZED);
    return true;
}

bool WindowPlacement::NormalPlace(bool& bIkone, int& nLinks, int& nOben) const {
    // A minimised or hidden window reports its normal place, which is no
    // icon place: the stored values stay.
    zRect rc;
    if (rWindow.IsIconic() || !rWindow.IsVisible() || !rWindow.GetWindowRect(rc)) return false;
    bIkone = false;
    nLinks = rc.left;
    nOben = rc.top;
    return true;
}
