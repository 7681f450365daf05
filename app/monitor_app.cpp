// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's main window: its construction and end, the link's life,
// the poll and the list; its concerns are in their parts.
#include "app/monitor_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "actions/action_verwaltung.h"
#include "actions/led_blinker.h"
#include "app/call_alert.h"
#include "app/call_intake.h"
#include "app/command_table.h"
#include "app/desktop_services.h"
#include "app/monitor_menue.h"
#include "app/network_dialogs.h"
#include "app/ui_pictures.h"
#include "app/window_placement.h"
#include "app/zwacht_pane.h"
#include "capi/capi_access.h"
#include "capi/leitwerk_base.h"
#include "capi/line_loader.h"
#include "capi/meldungs_ausgabe.h"
#include "desks/desk_services.h"
#include "monitor/link_renewal.h"
#include "monitor/list_line.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/rufwachttor.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zfont.h"
#include "platform/qt/zicon.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zmenu.h"
#include "platform/qt/zstatic_text.h"
#include "platform/qt/ztimer.h"
#include "ui/meldung_cls.h"

namespace {

const char szKeinTreiber[] =
    "Probleme !\nSie haben keine ISDN-Karte und/oder keine CAPI-Schnittstelle installiert.\n"
    "So funktioniert das Programm leider nicht.\nDie Datei CAPI.DLL mu\xDF auch verf\xFC"
    "gbar sein.\nDas Programm wird beendet.";

const char szNeuInitialisiert[] =
    "Die ISDN-CAPI Schnittstelle wurde neu initialisiert.\n\n(Wenn das wirklich notwendig war, "
    "gibt es wohl ein Problem mit dieser oder anderen ISDN-Anwendungen?)\nSie k\xF6nnen den "
    "Debug-Modus mit 'Rufwacht /Debug' aktivieren. Dabei wird zus\xE4tzlich beim Beenden eine "
    "Datei 'Rufwacht.trc' angelegt.";

const char szNichtOben[] =
    "Auf diesem Desktop (Wayland) kann kein Programm ein Fenster immer oben halten; "
    "die Einstellung gilt unter X11.";

zIcon* IconLaden(int nId) {
    UiBild bild = IconBild(nId);
    return new zIcon(bild.pDaten, bild.nLaenge);
}

MonitorWindow* HauptFenster() {
    return pMainWindow;
}

}  // namespace

MonitorApp::MonitorApp(const zRect& rc, uint32_t dwStyle, const char* szTitle,
                       const MonitorAppServices& d)
    : zAppFrame(nullptr, rc, dwStyle, szTitle),
      dienste(d),
      log(strProgDir, *d.pServices->pTextEditor),
      pPlacement(std::make_unique<WindowPlacement>(*this)),
      pAlert(std::make_unique<CallAlert>(*this)),
      pDesktop(std::make_unique<DesktopServices>(*this)),
      pNetwork(std::make_unique<NetworkDialogs>(*this, d)),
      pIntake(std::make_unique<CallIntake>(*this)),
      pCommands(std::make_unique<CommandTable>(*this)) {
    // A call log that cannot be written says so in the trace.
    log.SetTrace([this](const std::string& s) {
        if (pTraceAusgabe != nullptr) pTraceAusgabe->PrintText(s.c_str());
    });
    // The frame exists; the window is reachable program-wide from now on.
    pMainWindow = this;
    const char* pszEcho = std::getenv("RUFWACHT_ECHO");
    bEcho = pszEcho != nullptr && std::strcmp(pszEcho, "1") == 0;

    // The notification buffer is a member; it is zero from the start.
    // The window's icon and the LED controller; the alert's other icons
    // come once the window is shown.
    pIcon100 = IconLaden(100);
    pAlert->SetIcon(pIcon100);
    nAnzeigeRest = 0;
    pLed = new LedBlinker(*dienste.pServices->pScrollLed);

    // Menu 100; opening it switches the LED off.
    pMenue = MonitorMenueBauen(*pSettings);
    SetMenu(pMenue);
    SetInitMenuHandler([this] { return LedAus(); });
    // No Wayland protocol keeps a window on top: the item stays, for X11.
    if (!CanStayOnTop()) pMenue->SetStatusText(CMD_IMMER_OBEN, szNichtOben);

    // The pane with the list box and the headings.
    pPane = new zWachtPane(this);
    pPane->bFarbAnzeige = 1;
    pListe = new zListBox(pPane, 150, zRect::FromSize(12, 30, 550, 160),
                          WS_VSCROLL | WS_BORDER | LBS_NOTIFY);
    pListe->EchoNewLines(bEcho);
    pListe->SetNotifyHandler(LBN_DBLCLK, [this] { PostMessage(WM_COMMAND, CMD_EINTRAG, 0); });
    zStaticText(pPane, -1, "&Rufnummer", zRect::FromSize(12, 9, 100, 19));
    zStaticText(pPane, -1, "Name", zRect::FromSize(212, 9, 80, 19));
    zStaticText(pPane, -1, "wann angerufen?", zRect::FromSize(412, 9, 150, 19));
    pPane->SetBackground(192, 192, 192);
    pPane->Show(SW_SHOW);

    // The check marks were set from the settings when the menu was built.
    DrawMenuBar();

    // The actions, the alerting values and the DDE service.
    ActionServices aktionsDienste;
    aktionsDienste.strDatenDir = strProgDir;
    aktionsDienste.pSettings = pSettings;
    aktionsDienste.pMessageBox = dienste.pMessageBox;
    aktionsDienste.pProgramStart = dienste.pServices->pProgramStart.get();
    aktionsDienste.pDdeTransport = dienste.pServices->pDdeTransport.get();
    aktionsDienste.fFenster = HauptFenster;
    aktionsDienste.bDebug = bDebug != 0;
    pAktionen = new ActionVerwaltung(aktionsDienste);
    pPane->bFarbAnzeige = pAktionen->bFarbAktion;

    // An empty call list, and the monitor listens when a driver is there;
    // this before the window shows, as the DDE service answers already and
    // a program that sees it may place a call at once.
    aAnrufe.RemoveAll();
    if (CapiInstalled()) MonitorStarten();
    pNetwork->ShowLineFeatures();

    // The desktop's switches: the tray icon and the login start. The tray
    // comes before the window shows, as where the platform has no icons
    // (Wayland) it is the icon a start with -iconic goes to.
    pDesktop->Load();

    // On top if so set, and placed: the window shows first, what it does
    // not need for that follows.
    if (pSettings->bImmerOben) SetTopmost(1);
    pPlacement->Place();

    // The system's fixed-pitch font of the layout: 8 pixels a character in
    // the normal one, 10 in the large one, so that the line's columns of 25
    // or 20 characters start under the headings 200 pixels apart. Its cell
    // width is measured, which needs the font database: after the map, so
    // the window shows without waiting for it; the list is still empty.
    pListe->SetFont(bLargeMode ? zFont::FromPixels("Fixedsys", 16, 10, 400)
                               : zFont::FromPixels("Fixedsys", 13, 8, 400));

    // The alert's icons; the desktop property, the bus name other programs
    // post to; the services for other desks.
    pIcon200 = IconLaden(200);
    pIcon300 = IconLaden(300);
    pIcon400 = IconLaden(400);
    bGepublisht = Publish(*dienste.pServices->pWindowRegistry, szMonitorBusName);
    pNetwork->StartNetwork();

    // The timer of the alert and the poll.
    pTimer = new zTimer(150, [this] { Tick(); });
}

MonitorApp::~MonitorApp() {
    // Nothing calls back into the window any more. An icon in the tray
    // stays out of sight while the window goes.
    if (IconIsTray()) Show(SW_HIDE);
    pDesktop->RemoveTray();
    pMeldePuffer = nullptr;
    if (pListe != nullptr) pListe->SetNotifyHandler(LBN_DBLCLK, nullptr);
    SetInitMenuHandler(nullptr);

    // The LED controller, the icons and the actions.
    delete pLed;
    pLed = nullptr;
    pAlert->SetIcon(nullptr);
    for (zIcon** ppIcon : {&pIcon100, &pIcon200, &pIcon300, &pIcon400}) {
        delete *ppIcon;
        *ppIcon = nullptr;
    }
    pIconAktuell = nullptr;
    delete pAktionen;
    pAktionen = nullptr;

    // A clean end for the other desks.
    delete pDesks;
    pDesks = nullptr;

    // The link, its trace and the registration.
    delete pMonitorLink;
    pMonitorLink = nullptr;
    delete pTraceAusgabe;
    pTraceAusgabe = nullptr;
    delete pAppCAPIAccess;
    pAppCAPIAccess = nullptr;

    // The data file is written, the timer stops, the bus name goes.
    SpeichernEinmal();
    delete pTimer;
    pTimer = nullptr;
    pMainWindow = nullptr;
    Withdraw(*dienste.pServices->pWindowRegistry, szMonitorBusName);

    // The call list goes with the members, the frame with its base; the
    // menu bar is ours.
    SetMenu(nullptr);
    delete pMenue;
    pMenue = nullptr;
    delete pListe;
    pListe = nullptr;
    delete pPane;
    pPane = nullptr;
}

uint16_t MonitorApp::CapiInstalled() {
    return capi::CAPIAccess::IsCAPIInstalled(2, *dienste.pCapi);
}

void MonitorApp::Tick() {
    TakeLineTrace();
    pIntake->DirectoryIn();
    if (nTick & 1) capi::LeitwerkBase::GetAndDisp();
    ++nTick;
    if (nTick % 3 == 0) pLed->SetzeLed(3);
    if (pDesks != nullptr) pDesks->Poll();

    // A re-initialisation that came while the poll ran waits until it ended.
    if (wNeustartAusstehend != 0 && !capi::LeitwerkBase::IsGetAndDispRunning()) {
        const int bMitReset = wNeustartAusstehend == CMD_RESET_CAPI;
        wNeustartAusstehend = 0;
        RestartLink(bMitReset, bNeustartMeldung);
    }

    const bool bCycleEnd = ++nZyklus >= 400;
    if (bCycleEnd) nZyklus = 0;
    pDesktop->TrayTick(bCycleEnd);
    if (nZyklus <= 30 && nZyklus % 5 == 0) {
        if (pMonitorLink == nullptr && !capi::LeitwerkBase::IsGetAndDispRunning() &&
            CapiInstalled())
            MonitorStarten();
    } else if (nZyklus == 31 && !CapiInstalled()) {
        pPlacement->Show(SW_SHOWNORMAL);
        ShowMeldung(szKeinTreiber, "Fataler Fehler");
        Withdraw(*dienste.pServices->pWindowRegistry, szMonitorBusName);
        if (zApp::Instance() != nullptr) zApp::Instance()->PostQuitMessage(0);
    }

    if (nAnzeigeRest != 0) {
        --nAnzeigeRest;
        pAlert->Step();
    }
}

intptr_t MonitorApp::Nachricht(uint32_t nMessage, uint32_t wParam, intptr_t lParam) {
    switch (nMessage) {
        case WM_CLOSE:
        case WM_DESTROY:
            SpeichernEinmal();
            break;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<intptr_t>(pIconAktuell);
        case WM_MOVE:
            pPlacement->Moved();
            break;
        case WM_SYSCOMMAND:
            if (wParam == SC_RESTORE) return pPlacement->Restore() ? 1 : 0;
            if (wParam == SC_MINIMIZE) {
                if (pPlacement->Minimise()) return 1;
                break;
            }
            if (wParam == SC_CLOSE) {
                Withdraw(*dienste.pServices->pWindowRegistry, szMonitorBusName);
                LedAus();
            }
            break;
        default:
            break;
    }
    return DefaultProcessing(nMessage, wParam, lParam);
}

int MonitorApp::LedAus() {
    pLed->SetzeLed(0);
    pLed->bAktiv = 0;
    pLed->bZustand = 0;
    return 1;
}

void MonitorApp::SpeichernEinmal() {
    if (bGespeichert || pSettings == nullptr) return;
    pSettings->Save(this);
    bGespeichert = 1;
}

void MonitorApp::TitelAnrufVon() {
    char szTitel[80];
    const char* pszWer =
        AktuellerAnruf.szName[0] == '<' ? AktuellerAnruf.szRufNr : AktuellerAnruf.szName;
    int n = std::snprintf(szTitel, sizeof szTitel, "Anruf von: %.*s", 26, pszWer);
    if (pSettings->bGerufeneEAZ && AktuellerAnruf.szEAZ[0] != '\0' && n > 0 &&
        n < int(sizeof szTitel))
        std::snprintf(szTitel + n, sizeof szTitel - n, "->%.5s", AktuellerAnruf.szEAZ);
    SetTitle(szTitel);
    // Where the tray is the icon, its tooltip carries the icon's title.
    if (IconIsTray()) pDesktop->UpdateTray();
}

void MonitorApp::EnableCallCommands(int bAnrufeDa) {
    for (uint32_t wKommando : {CMD_EINTRAG, CMD_ZEILE_LOESCHEN, CMD_LISTE_LOESCHEN})
        pMenue->EnableItem(wKommando, bAnrufeDa);
    DrawMenuBar();
}

void MonitorApp::ZeileAufbauen(uint32_t i) {
    if (i >= aAnrufe.GetCount()) return;
    AnrufEintrag* pAnruf = aAnrufe.Eintrag(i);
    AktuellerAnruf = *pAnruf;
    const VerzeichnisEintrag* pEintrag =
        pSettings->aVerzeichnis.Suche(AktuellerAnruf.szRufNr, AktuellerAnruf.nSI);
    std::snprintf(AktuellerAnruf.szName, sizeof AktuellerAnruf.szName, "%.*s",
                  int(sizeof AktuellerAnruf.szName - 1),
                  pEintrag != nullptr ? pEintrag->szName : szUnbekannt);
    *pAnruf = AktuellerAnruf;

    ListZeileArt art;
    art.bGerufeneEAZ = pSettings->bGerufeneEAZ;
    art.bDienstAnzeigen = pSettings->bDienstAnzeigen;
    art.bLargeMode = bLargeMode;
    ListZeileFormatieren(AktuellerAnruf, art, szZeitText, szListZeile);
    pListe->AddString(szListZeile);
}

void MonitorApp::RebuildList() {
    // Rebuilt lines are no new calls: they are not echoed again.
    pListe->EchoNewLines(0);
    pListe->ResetContent();
    for (uint32_t i = 0; i < aAnrufe.GetCount(); ++i) ZeileAufbauen(i);
    pListe->EchoNewLines(bEcho);
    pDesktop->UpdateTray();
}

void MonitorApp::MonitorStarten() {
    if (pAppCAPIAccess == nullptr) {
        pAppCAPIAccess = NewProgramRegistration(*dienste.pCapi);
        if (!pAppCAPIAccess->IsLoaded()) {
            delete pAppCAPIAccess;
            pAppCAPIAccess = nullptr;
            return;
        }
    }
    delete pMonitorLink;
    pMonitorLink = nullptr;
    delete pTraceAusgabe;
    pTraceAusgabe = nullptr;
    pMonitorLink = new Rufwachttor(pAppCAPIAccess, *pSettings, HauptFenster, {}, *dienste.pCapi);
    wLinkEAZ = pSettings->wLauschEAZ;
    if (bDebug) {
        pTraceAusgabe = new capi::MeldungsAusgabe((strProgDir + "Rufwacht.trc").c_str());
        pMonitorLink->SetTrace(pTraceAusgabe);
    }
}

void MonitorApp::RestartLink(int bMitReset, int bMeldung) {
    // The poll may run below a nested message loop (a message window of a
    // link's hook): the links must not go away under it.
    if (capi::LeitwerkBase::IsGetAndDispRunning()) {
        // A reset and a message asked for by any of the waiting requests
        // are kept.
        const bool bWartet = wNeustartAusstehend != 0;
        if (bMitReset || !bWartet)
            wNeustartAusstehend = bMitReset ? CMD_RESET_CAPI : CMD_NEU_STARTEN;
        bNeustartMeldung = bWartet ? (bNeustartMeldung || bMeldung) : bMeldung;
        return;
    }
    uint16_t bWarOffen = bDialogOffen;
    bDialogOffen = 1;
    LinkRenewal renewal;
    renewal.bDisconnect = bMitReset;
    renewal.bResetCAPI = bMitReset;
    if (bMitReset) renewal.fRestartLine = [this] { pNetwork->RestartLine(); };
    RenewRegistrationAndLink(pAppCAPIAccess, pMonitorLink, *pSettings, HauptFenster, *dienste.pCapi,
                             renewal);
    pNetwork->ShowLineFeatures();
    if (bMitReset && bMeldung) ::ShowMeldung(this, szNeuInitialisiert, "Meldung");
    bDialogOffen = bWarOffen;
}

void MonitorApp::KommandoPosten(uint16_t wKommando) {
    PostMessage(WM_COMMAND, wKommando, 0);
}

void MonitorApp::SysKommandoSenden(uint32_t wSysKommando) {
    SendMessage(WM_SYSCOMMAND, wSysKommando, 0);
}

void MonitorApp::Wiederherstellen() {
    pPlacement->Show(SW_RESTORE);
}

void MonitorApp::ShowMeldung(const char* szText, const char* szTitel) {
    uint16_t bWarOffen = bDialogOffen;
    bDialogOffen = 1;
    ::ShowMeldung(this, szText, szTitel);
    bDialogOffen = bWarOffen;
}

void MonitorApp::WaitCursorOff() {
    ::WaitCursorOff();
}

void MonitorApp::TakeLineTrace() {
    capi::LineLoader::TakeTraceLines([this](const std::string& strLine) {
        if (pTraceAusgabe != nullptr) pTraceAusgabe->Print("%s", strLine.c_str());
    });
}

void MonitorApp::AnrufMelden(const char* szNummer, const char* szEAZ, int16_t nSI,
                             uint16_t& bAbweisen) {
    pIntake->Report(szNummer, szEAZ, nSI, bAbweisen);
}

void MonitorApp::CallEnded() {
    pIntake->Ended();
}

int MonitorApp::Kommando(uint32_t nCommand) {
    return pCommands->Run(nCommand);
}

bool MonitorApp::FensterLage(bool& bIkone, int& nLinks, int& nOben) const {
    return pPlacement->NormalPlace(bIkone, nLinks, nOben);
}

void MonitorApp::EnterCallerName(const AnrufEintrag& rCall) {
    pDesktop->EnterCallerName(rCall);
}

zTrayIcon* MonitorApp::Infobereich() const {
    return pDesktop->Tray();
}
