// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's command table.
#include "app/command_table.h"

#include <cstring>

#include "actions/action_verwaltung.h"
#include "actions/ui/action_dialog.h"
#include "actions/ui/prog_action_dialog.h"
#include "app/call_alert.h"
#include "app/call_intake.h"
#include "app/desktop_services.h"
#include "app/info_about_dialog.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "app/network_dialogs.h"
#include "app/window_placement.h"
#include "capi/leitwerk_base.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "monitor/ui/datum_uhrzeit_dialog.h"
#include "monitor/ui/dde_para_dialog.h"
#include "monitor/ui/eaz_dialog.h"
#include "monitor/ui/null_pad_dialog.h"
#include "monitor/ui/number_dialog.h"
#include "monitor/ui/ruf_nr_namen_dialog.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zmenu.h"

namespace {

// An option command: it flips its setting and the check mark of its item.
struct OptionToggle {
    uint32_t nCommand;
    // A pointer to member, not an address: the same row works on whichever settings object it is
    // applied to, the global one in Run and the one passed in ShowOptionChecks.
    uint16_t MonitorEinstellungen::*pSetting;
};

using M = MonitorEinstellungen;
// Run looks here before it looks in aHandlers, so an id standing in both tables would only flip
// its setting and its handler would not run.
constexpr OptionToggle aOptionToggles[] = {
    {CMD_INIT_NACH_ANRUF, &M::bInitNachAnruf}, {CMD_GERUFENE_EAZ, &M::bGerufeneEAZ},
    {CMD_ANRUFE_LOGGEN, &M::bAnrufeLoggen},    {CMD_DIENST_ANZEIGEN, &M::bDienstAnzeigen},
    {CMD_IMMER_OBEN, &M::bImmerOben},
};

// The date and EAZ dialogs are given this function, not a pointer, so pMainWindow is read when
// they call it and not when they are built.
MonitorWindow* HauptFenster() {
    return pMainWindow;
}

}  // namespace

// A new command needs its row here as well as its method: without the row Run finds no match and
// returns 0. The search takes the first match, so an id may stand here only once.
const CommandTable::Handler CommandTable::aHandlers[] = {
    {CMD_BEENDEN, &CommandTable::Quit},
    {CMD_EINTRAG, &CommandTable::EditCall},
    {CMD_ZEILE_LOESCHEN, &CommandTable::DeleteLine},
    {CMD_VERZEICHNIS, &CommandTable::EditDirectory},
    {CMD_LISTE_LOESCHEN, &CommandTable::ClearList},
    {CMD_RESET_CAPI, &CommandTable::ResetCapi},
    {CMD_NEU_STARTEN, &CommandTable::RestartMonitor},
    {CMD_HISTORIE, &CommandTable::ShowHistory},
    {CMD_DATUM_UHRZEIT, &CommandTable::SetDateAndTime},
    {CMD_EAZ, &CommandTable::EditEaz},
    {CMD_DDE, &CommandTable::EditDde},
    {CMD_NULL_VORN, &CommandTable::EditLeadingZero},
    {CMD_ANSCHLUSS, &CommandTable::EditLine},
    {CMD_DESKTOP, &CommandTable::EditDesktop},
    {CMD_NETZ, &CommandTable::EditNetwork},
    {CMD_NUMBERS, &CommandTable::EditNumbers},
    {CMD_ACTION_ALLGEMEIN, &CommandTable::EditAlerting},
    {CMD_PROGRAMMSTART, &CommandTable::EditProgramStart},
    {CMD_INFO, &CommandTable::ShowInfo},
    {CMD_ZEIGEN, &CommandTable::ShowWindow},
    {CMD_CAPI_ABFRAGEN, &CommandTable::PollCapi},
    {CMD_NAMEN_AUFFRISCHEN, &CommandTable::RefreshNames},
};

// Static and fed with the settings by its caller, so that CallIntake can show the marks again
// after setting lines came in with the directory.
void CommandTable::ShowOptionChecks(zMenu& menu, const MonitorEinstellungen& s) {
    for (const OptionToggle& t : aOptionToggles) menu.CheckItem(t.nCommand, s.*t.pSetting);
}

// An option is flipped here and counts as handled; for other commands the handler's own result is
// passed on, so a handler returning 0 looks to the caller like an unknown command.
int CommandTable::Run(uint32_t nCommand) {
    for (const OptionToggle& t : aOptionToggles) {
        if (t.nCommand != nCommand) continue;
        uint16_t& bSetting = pSettings->*t.pSetting;
        // The negation also normalises: 0 becomes 1, and any other value, 2 for instance, becomes
        // 0.
        bSetting = !bSetting;
        rWindow.pMenue->CheckItem(nCommand, bSetting);
        if (nCommand == CMD_IMMER_OBEN && bSetting) rWindow.SetTopmost(1);
        return 1;
    }
    for (const Handler& h : aHandlers)
        if (h.nCommand == nCommand) return (this->*h.pRun)();
    return 0;
}

// The order is save, give up the bus name, then ask the event loop to end. Without a zApp instance
// there is no loop to end and the first two steps are all that happens.
int CommandTable::Quit() {
    rWindow.SpeichernEinmal();
    rWindow.Withdraw(*rWindow.dienste.pServices->pWindowRegistry, szMonitorBusName);
    if (zApp::Instance() != nullptr) zApp::Instance()->PostQuitMessage(0);
    return 1;
}

int CommandTable::EditCall() {
    // The alert is ended before the selection is read, because its blinking steps clear and move
    // that very selection.
    nAnzeigeRest = 0;
    zListBox& liste = *rWindow.pListe;
    int nZeile = liste.GetCurSel();
    if (nZeile == LB_ERR) return 0;
    rWindow.LedAus();
    // A copy, not a pointer: it must still show the record as it was once the dialog has closed,
    // when the list may hold something else in that row.
    const AnrufEintrag vorher = *rWindow.aAnrufe.Eintrag(uint32_t(nZeile));
    AnrufEintrag kopie = vorher;
    // A cancelled dialog still counts as a handled command, hence 1; 0 is kept for the case that
    // no line was selected.
    if (!rWindow.RunDialog<AnrufBearbDlg>(kopie)) return 1;
    // A command from another program may have changed the list while the
    // dialog was open: the edit goes back only onto the record it was
    // made from.
    AnrufEintrag* pAnruf = uint32_t(nZeile) < rWindow.aAnrufe.GetCount()
                               ? rWindow.aAnrufe.Eintrag(uint32_t(nZeile))
                               : nullptr;
    // Example: row 3 is edited while row 1 is deleted from outside. Row 3 then holds the former
    // row 4, the comparison fails and that record stays untouched.
    if (pAnruf != nullptr && std::memcmp(pAnruf, &vorher, sizeof vorher) == 0) *pAnruf = kopie;
    // The directory is keyed by number and not by row, so the name is stored even when the record
    // itself has moved or gone.
    pSettings->aVerzeichnis.SetzeName(kopie.szRufNr, kopie.szName);
    rWindow.RebuildList();
    liste.SetFocus();
    liste.SetCurSel(nZeile);
    return 1;
}

int CommandTable::DeleteLine() {
    zListBox& liste = *rWindow.pListe;
    int nZeile = liste.GetCurSel();
    if (nZeile == LB_ERR) return 0;
    rWindow.LedAus();
    // Record and list line go together under one index: row n of the list box stands for record n
    // of aAnrufe, and EditCall relies on that.
    rWindow.aAnrufe.RemoveAt(uint32_t(nZeile));
    liste.DeleteString(nZeile);
    // No line is chosen after a delete: a second Entf or F2 must not act on
    // a line the user never selected.
    liste.SetCurSel(-1);
    // With the last record gone, the commands that need a call are switched off; CallIntake
    // switches them on again with the next one.
    if (rWindow.aAnrufe.GetCount() == 0) rWindow.EnableCallCommands(0);
    rWindow.pDesktop->UpdateTray();
    return 1;
}

int CommandTable::EditDirectory() {
    // The dialog shows the whole directory: it opens once that is in.
    if (pSettings->DirectoryPending()) {
        // CallIntake posts CMD_VERZEICHNIS once the directory is in, which leads back here with
        // nothing pending. The request counts as handled, so 1 is returned.
        rWindow.pIntake->OpenDirectoryWhenIn();
        return 1;
    }
    nAnzeigeRest = 0;
    zListBox& liste = *rWindow.pListe;
    // May be LB_ERR when no line is selected. Unlike EditCall this needs no selection, and the
    // value is handed back to SetCurSel after the rebuild as it is.
    int nZeile = liste.GetCurSel();
    rWindow.LedAus();
    if (!rWindow.RunDialog<RufNrNamenDialog>(pSettings->aVerzeichnis, bLargeMode)) return 1;
    rWindow.RebuildList();
    if (liste.GetCount() > 0) {
        liste.SetFocus();
        liste.SetCurSel(nZeile);
    }
    return 1;
}

int CommandTable::ClearList() {
    // The countdown stops before the list is emptied, so that no blinking step goes on working on
    // lines that are gone.
    nAnzeigeRest = 0;
    rWindow.LedAus();
    rWindow.pListe->ResetContent();
    rWindow.aAnrufe.RemoveAll();
    rWindow.EnableCallCommands(0);
    rWindow.pDesktop->UpdateTray();
    rWindow.SetFocus();
    return 1;
}

int CommandTable::ResetCapi() {
    rWindow.RestartLink(1);
    return 1;
}

// Also reached without the user: CallIntake posts this command after each call when bInitNachAnruf
// is set. It differs from ResetCapi only in the 0 it passes to RestartLink.
int CommandTable::RestartMonitor() {
    rWindow.RestartLink(0);
    return 1;
}

int CommandTable::ShowHistory() {
    rWindow.log.HistorieAnzeigen(&rWindow);
    return 1;
}

int CommandTable::SetDateAndTime() {
    // A line that only observes has no B channel for the query.
    if (!rWindow.pNetwork->LineCanPlaceCalls()) return 1;
    rWindow.RunDialog<DatumUhrzeitDialog>(HauptFenster, *rWindow.dienste.pMessageBox,
                                          *rWindow.dienste.pServices->pClock,
                                          *rWindow.dienste.pCapi);
    return 1;
}

int CommandTable::EditEaz() {
    rWindow.RunDialog<EAZDialog>(HauptFenster, *rWindow.dienste.pCapi);
    return 1;
}

int CommandTable::EditDde() {
    rWindow.RunDialog<DDEParaDialog>();
    return 1;
}

int CommandTable::EditLeadingZero() {
    rWindow.RunDialog<NullPadDialog>();
    return 1;
}

// The result of the network dialogs' owner becomes the result of Run, so its return value must
// keep to the same rule of 1 for handled and 0 for not.
int CommandTable::EditLine() {
    return rWindow.pNetwork->EditLine();
}

int CommandTable::EditDesktop() {
    return rWindow.pDesktop->Edit();
}

int CommandTable::EditNetwork() {
    return rWindow.pNetwork->EditNetwork();
}

int CommandTable::EditNumbers() {
    rWindow.RunDialog<NumberDialog>();
    return 1;
}

int CommandTable::EditAlerting() {
    rWindow.RunDialog<ActionDialog>(*rWindow.pAktionen);
    return 1;
}

int CommandTable::EditProgramStart() {
    rWindow.RunDialog<ProgActionDialog>(*rWindow.pAktionen, bLargeMode);
    return 1;
}

int CommandTable::ShowInfo() {
    rWindow.RunDialog<InfoAboutDialog>();
    return 1;
}

int CommandTable::ShowWindow() {
    // Read before SetFocus and Show below, which can themselves make this window the active one.
    rWindow.hVorherAktiv = zWindow::GetActiveWindow() == &rWindow ? &rWindow : nullptr;
    // A hidden or minimised window comes back as the monitor itself: its
    // own title and picture, not those of the last call's icon.
    if (rWindow.IsIconic() || !rWindow.IsVisible()) {
        rWindow.pAlert->SetIcon(rWindow.pIcon100);
        // The title matters beyond its look: CallAlert::Step hides a window at the end of an alert
        // only while its title differs from szMonitorTitle.
        rWindow.SetTitle(szMonitorTitle);
    }
    rWindow.SetFocus();
    rWindow.pPlacement->Show(SW_RESTORE);
    rWindow.pListe->SetFocus();
    if (rWindow.IconIsTray()) rWindow.pDesktop->UpdateTray();
    return 1;
}

int CommandTable::PollCapi() {
    // The result is ignored on purpose of the polling: the driver is asked for messages whether or
    // not the directory is in. DirectoryIn stands first because it takes nothing in while
    // GetAndDisp is running.
    rWindow.pIntake->DirectoryIn();
    capi::LeitwerkBase::GetAndDisp();
    return 1;
}

int CommandTable::RefreshNames() {
    zListBox& liste = *rWindow.pListe;
    if (liste.GetCount() == 0) return 0;
    // Kept over the rebuild so that the same row is selected afterwards; with no selection LB_ERR
    // is handed back.
    int nZeile = liste.GetCurSel();
    rWindow.RebuildList();
    liste.SetFocus();
    liste.SetCurSel(nZeile);
    pSettings->Save(&rWindow);
    return 1;
}
