// The monitor's main window.
#include "app/monitor_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "actions/action_verwaltung.h"
#include "actions/led_blinker.h"
#include "actions/ui/action_dialog.h"
#include "actions/ui/prog_action_dialog.h"
#include "app/autostart_entry.h"
#include "app/desktop_dialog.h"
#include "app/info_about_dialog.h"
#include "app/monitor_menue.h"
#include "app/ui_bilder.h"
#include "app/zwacht_pane.h"
#include "capi/capi_abi.h"
#include "capi/capi_access.h"
#include "capi/leitwerk_base.h"
#include "capi/line_loader.h"
#include "capi/meldungs_ausgabe.h"
#include "desks/desk_services.h"
#include "monitor/caller_place.h"
#include "monitor/desktop_notification_text.h"
#include "monitor/ini_file.h"
#include "monitor/line_ini.h"
#include "monitor/link_renewal.h"
#include "monitor/list_zeile.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/rufwachttor.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "monitor/ui/anschluss_dialog.h"
#include "monitor/ui/datum_uhrzeit_dialog.h"
#include "monitor/ui/dde_para_dialog.h"
#include "monitor/ui/eaz_dialog.h"
#include "monitor/ui/netz_dialog.h"
#include "monitor/ui/null_pad_dialog.h"
#include "monitor/ui/number_dialog.h"
#include "monitor/ui/ruf_nr_namen_dialog.h"
#include "platform/api/password_store.h"
#include "platform/api/system_services.h"
#include "platform/api/tcp_connection_probe.h"
#include "platform/api/win_constants.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zfont.h"
#include "platform/qt/zicon.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zmenu.h"
#include "platform/qt/zstatic_text.h"
#include "platform/qt/ztimer.h"
#include "platform/qt/ztray_icon.h"
#include "ui/meldung_cls.h"

namespace {

const char szRufwacht[] = "Rufwacht";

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
      log(strProgDir, *d.pServices->pTextEditor) {
    strNetworkPassword = d.strPassword;
    bKeyring = d.bKeyring;
    bKeyringAsked = d.bKeyringAsked;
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
    IconSetzen(pIcon100);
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
    if (IstCapiInstalliert()) MonitorStarten();
    ShowLineFeatures();

    // The desktop's switches: the tray icon and the login start. The tray
    // comes before the window shows, as where the platform has no icons
    // (Wayland) it is the icon a start with -iconic goes to.
    desktop = DesktopSettings::Load(strProgDir + "Rufwacht.ini");
    ApplyDesktop();

    // On top if so set, and placed: the window shows first, what it does
    // not need for that follows.
    if (pSettings->bImmerOben) SetTopmost(1);
    Platzieren();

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
    StartNetwork();

    // The timer of the alert and the poll.
    pTimer = new zTimer(150, [this] { Tick(); });
}

MonitorApp::~MonitorApp() {
    // Nothing calls back into the window any more.
    SetIconTray(nullptr);
    pTray.reset();
    pMeldePuffer = nullptr;
    if (pListe != nullptr) pListe->SetNotifyHandler(LBN_DBLCLK, nullptr);
    SetInitMenuHandler(nullptr);

    // The LED controller, the icons and the actions.
    delete pLed;
    pLed = nullptr;
    IconSetzen(nullptr);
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

uint16_t MonitorApp::IstCapiInstalliert() {
    return capi::CAPIAccess::IsCAPIInstalled(2, *dienste.pCapi);
}

void MonitorApp::Anzeigen(int nModus) {
    int bVorher = bEigeneAnzeige;
    bEigeneAnzeige = 1;
    Show(nModus);
    bEigeneAnzeige = bVorher;
}

void MonitorApp::IconSetzen(zIcon* pIcon) {
    pIconAktuell = pIcon;
    SetIcon(pIcon);
    if (pTray != nullptr && pIcon != nullptr) pTray->SetIcon(pIcon);
}

void MonitorApp::Merken(int& nLinks, int& nOben) const {
    zRect rc;
    if (GetWindowRect(rc)) {
        nLinks = rc.left;
        nOben = rc.top;
    }
}

void MonitorApp::Platzieren() {
    ScreenMetrics& metrics = *dienste.pServices->pScreenMetrics;
    zRect rcClient;
    GetClientRect(rcClient);
    int cx = rcClient.Width() + 1;
    int cy = rcClient.Height() + metrics.GetSystemMetrics(SM_CYMENU) +
             metrics.GetSystemMetrics(SM_CYCAPTION) + 1;
    Anzeigen(SW_HIDE);
    MoveWindow(pSettings->nFensterX, pSettings->nFensterY, cx, cy);

    if (nStartShow == SW_SHOWMINIMIZED || nStartShow == SW_SHOWMINNOACTIVE) {
        // A minimised window is never moved here: the icon position is only
        // kept in the settings.
        bMinimierung = 1;
        SetTitle("");
        int16_t nX = pSettings->nIconX;
        int16_t nY = pSettings->nIconY;
        // In invisible mode the icon is never mapped: a window mapped and
        // unmapped at once may still be mapped by the window manager, which
        // takes the map request after the unmap.
        if (!pAktionen->bUnsichtbar) Anzeigen(SW_SHOWMINNOACTIVE);
        pSettings->nIconX = nX;
        pSettings->nIconY = nY;
        bMinimierung = 0;
        SetTitle(szRufwacht);
        Invalidate(1);
    } else {
        Anzeigen(SW_SHOWNORMAL);
        pListe->SetFocus();
    }
}

bool MonitorApp::DirectoryIn() {
    if (capi::LeitwerkBase::IsGetAndDispRunning()) return !pSettings->DirectoryPending();
    if (!pSettings->TakeDirectory(*dienste.pMessageBox)) return false;
    DecideWaitingCalls();
    return true;
}

void MonitorApp::Tick() {
    TakeLineTrace();
    DirectoryIn();
    if (nTick & 1) capi::LeitwerkBase::GetAndDisp();
    ++nTick;
    if (nTick % 3 == 0) pLed->SetzeLed(3);
    if (pDesks != nullptr) pDesks->Poll();

    // A re-initialisation that came while the poll ran waits until it ended.
    if (wNeustartAusstehend != 0 && !capi::LeitwerkBase::IsGetAndDispRunning()) {
        const int bMitReset = wNeustartAusstehend == CMD_RESET_CAPI;
        wNeustartAusstehend = 0;
        MonitorNeuStarten(bMitReset, bNeustartMeldung);
    }

    if (++nZyklus >= 400) {
        nZyklus = 0;
        // A panel that starts after the monitor (a start at login) gets
        // the icon within a minute.
        if (pTray == nullptr) SetUpTray();
        // Where the tray is the window's icon, a panel that went away takes
        // the icon with it (the window comes back), and one that came back
        // is the icon again.
        else if (!HasPlatformIcons())
            SetIconTray(zTrayIcon::Available() ? pTray.get() : nullptr);
    }
    // The tooltip follows the line's state within about a second.
    if (pTray != nullptr && nTick % 7 == 0 && TrayLineText() != strTrayLine) UpdateTray();
    if (nZyklus <= 30 && nZyklus % 5 == 0) {
        if (pMonitorLink == nullptr && !capi::LeitwerkBase::IsGetAndDispRunning() &&
            IstCapiInstalliert())
            MonitorStarten();
    } else if (nZyklus == 31 && !IstCapiInstalliert()) {
        Anzeigen(SW_SHOWNORMAL);
        ShowMeldung(szKeinTreiber, "Fataler Fehler");
        Withdraw(*dienste.pServices->pWindowRegistry, szMonitorBusName);
        if (zApp::Instance() != nullptr) zApp::Instance()->PostQuitMessage(0);
    }

    if (nAnzeigeRest != 0) {
        --nAnzeigeRest;
        AlarmSchritt();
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
            // A minimised window keeps its normal place here: an icon has no
            // place of its own to record.
            if (IsVisible() && !IsIconic()) {
                int nLinks = 0;
                int nOben = 0;
                zRect rc;
                if (GetWindowRect(rc)) {
                    nLinks = rc.left;
                    nOben = rc.top;
                    pSettings->nFensterX = int16_t(nLinks);
                    pSettings->nFensterY = int16_t(nOben);
                }
            }
            break;
        case WM_SYSCOMMAND:
            if (wParam == SC_RESTORE) {
                // The stored icon place stays: the platform reports none.
                IconSetzen(pIcon100);
                SetTitle(szRufwacht);
                Anzeigen(SW_SHOWNORMAL);
                pListe->SetFocus();
                int nFX = pSettings->nFensterX;
                int nFY = pSettings->nFensterY;
                Merken(nFX, nFY);
                pSettings->nFensterX = int16_t(nFX);
                pSettings->nFensterY = int16_t(nFY);
                LedAus();
                if (IconIsTray()) UpdateTray();
                return 1;
            }
            if (wParam == SC_MINIMIZE) {
                nAnzeigeRest = 4;
                if (pSettings->nIconX == -1 && pSettings->nIconY == -1) break;
                // The stored icon place is kept, not applied: this platform
                // never moves a minimised window.
                bMinimierung = 1;
                SetTitle("");
                int16_t nX = pSettings->nIconX;
                int16_t nY = pSettings->nIconY;
                Anzeigen(SW_SHOWMINIMIZED);
                pSettings->nIconX = nX;
                pSettings->nIconY = nY;
                bMinimierung = 0;
                SetTitle(szRufwacht);
                Invalidate(1);
                return 1;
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
    if (IconIsTray()) UpdateTray();
}

void MonitorApp::MenueZustandNachAnruf(int bAnrufeDa) {
    for (uint32_t wKommando : {CMD_EINTRAG, CMD_ZEILE_LOESCHEN, CMD_LISTE_LOESCHEN})
        pMenue->EnableItem(wKommando, bAnrufeDa);
    DrawMenuBar();
}

void MonitorApp::AnrufMelden(const char* szNummer, const char* szEAZ, int16_t nSI,
                             uint16_t& bAbweisen) {
    const int32_t tZeit = int32_t(std::time(nullptr));
    if (pSettings->DirectoryPending() || !aWaitingCalls.empty()) {
        // Decided once the whole directory is in; the call rings meanwhile.
        WaitingCall w;
        w.strNummer = szNummer != nullptr ? szNummer : "";
        w.strEAZ = szEAZ != nullptr ? szEAZ : "";
        w.nSI = nSI;
        w.tZeit = tZeit;
        if (pMonitorLink != nullptr && pMonitorLink->bPLCIValid) {
            w.dwPLCI = pMonitorLink->dwPLCI;
            w.wMsgNumber = pMonitorLink->wIndMsgNumber;
        }
        aWaitingCalls.push_back(std::move(w));
        bAbweisen = 0;
        return;
    }
    AnrufEntscheiden(szNummer, szEAZ, nSI, tZeit, bAbweisen);
}

void MonitorApp::DecideWaitingCalls() {
    if (bDecidingCalls) return;
    bDecidingCalls = true;
    while (!aWaitingCalls.empty()) {
        const WaitingCall w = aWaitingCalls.front();
        aWaitingCalls.erase(aWaitingCalls.begin());
        uint16_t bAbweisen = 0;
        AnrufEntscheiden(w.strNummer.c_str(), w.strEAZ.c_str(), w.nSI, w.tZeit, bAbweisen);
        if (w.bEnded) {
            if (pDesks != nullptr) pDesks->CallEnded();
        } else if (bAbweisen && pMonitorLink != nullptr && pMonitorLink->bPLCIValid &&
                   w.dwPLCI != 0 && pMonitorLink->dwPLCI == w.dwPLCI) {
            // Still ringing on the link: refused as the link would have at
            // once, in answer to its CONNECT IND.
            pMonitorLink->wIndMsgNumber = w.wMsgNumber;
            pMonitorLink->ConnectResponse(1);
        }
    }
    bDecidingCalls = false;
    if (pSettings->TakeSettingsChanged()) {
        // Setting lines that stood among the directory's lines.
        const MonitorEinstellungen& s = *pSettings;
        pMenue->CheckItem(CMD_INIT_NACH_ANRUF, s.bInitNachAnruf);
        pMenue->CheckItem(CMD_GERUFENE_EAZ, s.bGerufeneEAZ);
        pMenue->CheckItem(CMD_ANRUFE_LOGGEN, s.bAnrufeLoggen);
        pMenue->CheckItem(CMD_DIENST_ANZEIGEN, s.bDienstAnzeigen);
        pMenue->CheckItem(CMD_IMMER_OBEN, s.bImmerOben);
        if (s.bImmerOben) SetTopmost(1);
        if (aAnrufe.GetCount() > 0) ListeNeuAufbauen();
        // The link listens anew with another EAZ mask read, unless a call
        // holds it.
        if (pMonitorLink != nullptr && wLinkEAZ != s.wLauschEAZ && !pMonitorLink->bPLCIValid) {
            wNeustartAusstehend = CMD_NEU_STARTEN;
            bNeustartMeldung = 0;
        }
    }
    if (bDirectoryDialogWaits) {
        bDirectoryDialogWaits = false;
        PostMessage(WM_COMMAND, CMD_VERZEICHNIS, 0);
    }
}

void MonitorApp::AnrufEntscheiden(const char* szNummer, const char* szEAZ, int16_t nSI,
                                  int32_t tZeit, uint16_t& bAbweisen) {
    // The call's number after the leading-zero rule, its service and time.
    AktuellerAnruf = AnrufEintrag{};
    NullVoranstellen(szNummer != nullptr ? szNummer : "", pSettings->nNullAbLaenge,
                     AktuellerAnruf.szRufNr);
    AktuellerAnruf.nSI = int16_t(nSI & 0xFF);
    AktuellerAnruf.tZeit = tZeit;

    // The name from the directory, or the unknown caller entered as a
    // placeholder. The entry is read before a placeholder may be appended.
    const VerzeichnisEintrag* pEintrag =
        pSettings->aVerzeichnis.Suche(AktuellerAnruf.szRufNr, AktuellerAnruf.nSI);
    if (pEintrag != nullptr) {
        bAbweisen = pEintrag->bAbweisen;
        std::snprintf(AktuellerAnruf.szName, sizeof AktuellerAnruf.szName, "%.*s",
                      int(sizeof AktuellerAnruf.szName - 1), pEintrag->szName);
    } else {
        std::snprintf(AktuellerAnruf.szName, sizeof AktuellerAnruf.szName, "%s", szUnbekannt);
        pSettings->aVerzeichnis.UnbekanntEintragen(AktuellerAnruf.szRufNr);
    }

    // The EAZ, and the call appended to the call list.
    std::snprintf(AktuellerAnruf.szEAZ, sizeof AktuellerAnruf.szEAZ, "%s",
                  szEAZ != nullptr ? szEAZ : "");
    aAnrufe.Anhaengen(AktuellerAnruf);

    // The list line, selected, and the menu after a call.
    ListZeileArt art;
    art.bGerufeneEAZ = pSettings->bGerufeneEAZ;
    art.bDienstAnzeigen = pSettings->bDienstAnzeigen;
    art.bAbweisen = bAbweisen != 0;
    art.bLargeMode = bLargeMode;
    ListZeileFormatieren(AktuellerAnruf, art, szZeitText, szListZeile);
    pListe->AddString(szListZeile);
    pListe->SetFocus();
    pListe->SetCurSel(pListe->GetCount() - 1);
    MenueZustandNachAnruf(1);

    // The desktop hears of it before anything can wait: a notification
    // (sent, never waited for) and the tray's menu.
    NotifyDesktop(bAbweisen);
    UpdateTray();

    // The log line, the alert, and the call's action.
    if (pSettings->bAnrufeLoggen) log.LogEintragen(szListZeile);
    AlarmStarten();
    pAktionen->HandleCall(AktuellerAnruf);
    if (pDesks != nullptr) pDesks->CallShown(AktuellerAnruf, bAbweisen != 0);

    // The outside notification: posted, never waited for.
    MeldePufferFuellen(AktuellerAnruf, aMeldePuffer);
    WindowRegistry& registry = *dienste.pServices->pWindowRegistry;
    if (registry.FindWindow(szWachtEventHandlerBusName))
        registry.PostMessage(
            szWachtEventHandlerBusName, WM_COMMAND, CMD_MELDUNG_AUSSEN,
            std::vector<uint8_t>(aMeldePuffer, aMeldePuffer + sizeof aMeldePuffer));

    // Registration and link anew after every call, if so set.
    if (pSettings->bInitNachAnruf) PostMessage(WM_COMMAND, CMD_NEU_STARTEN, 0);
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

void MonitorApp::ListeNeuAufbauen() {
    // Rebuilt lines are no new calls: they are not echoed again.
    pListe->EchoNewLines(0);
    pListe->ResetContent();
    for (uint32_t i = 0; i < aAnrufe.GetCount(); ++i) ZeileAufbauen(i);
    pListe->EchoNewLines(bEcho);
    UpdateTray();
}

void MonitorApp::AlarmStarten() {
    nAnzeigeRest = uint16_t(pAktionen->nAnzeigeTicks);
    if (IsIconic() || !IsVisible()) {
        bAnrufImIcon = 1;
        if (pAktionen->nIconAktion == 0) {
            if (!IsVisible()) SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            TitelAnrufVon();
            nAnzeigeRest = uint16_t(pAktionen->nAnzeigeTicks);
        } else if (pAktionen->nIconAktion == 1 || pAktionen->nIconAktion == 2) {
            // Only the program's own window is remembered: a dialog that was
            // active may be gone when the alert ends.
            hVorherAktiv = zWindow::GetActiveWindow() == this ? this : nullptr;
            SetFocus();
            Anzeigen(SW_RESTORE);
            pListe->SetFocus();
        }
        if (pAktionen->bScrollLockBlinken) pLed->bAktiv = 1;
    } else {
        pPane->bFarbAnzeige = pAktionen->bFarbAktion;
        bAnrufImIcon = 0;
    }
}

void MonitorApp::AlarmSchritt() {
    // The tray's telephone rings for the whole alert, whatever the window.
    if (pTray != nullptr) {
        zIcon* apTrayFrames[4] = {pIcon100, pIcon400, pIcon300, pIcon200};
        pTray->SetIcon(apTrayFrames[nAnzeigeRest % 4]);
    }
    if (!IsIconic()) {
        pPane->Invalidate(1);
        pPane->Update();
        if (pAktionen->bListboxBlinken && nAnzeigeRest % 2 == 0) {
            if (pListe->GetCurSel() != LB_ERR && nAnzeigeRest != 0)
                pListe->SetCurSel(-1);
            else
                pListe->SetCurSel(pListe->GetCount() - 1);
        }
        if (nAnzeigeRest == 0 && bAnrufImIcon && pAktionen->nIconAktion == 2 && !bDialogOffen) {
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, CMD_MELDUNG_AUSSEN);
            TitelAnrufVon();
            // An icon is never made the active window: the desktop would
            // restore it.
            if (hVorherAktiv != nullptr && !IsIconic()) hVorherAktiv->Activate();
        }
        return;
    }
    if (pAktionen->bUnsichtbar && nAnzeigeRest == 0 && GetTitle() != szRufwacht) Anzeigen(SW_HIDE);
    if (nAnzeigeRest == pAktionen->nAnzeigeTicks - 1 && IsIconic()) {
        TitelAnrufVon();
        SetFocus();
    }
    zIcon* apFrames[4] = {pIcon100, pIcon400, pIcon300, pIcon200};
    IconSetzen(apFrames[nAnzeigeRest % 4]);
    Invalidate(0);
    Update();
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

void MonitorApp::MonitorNeuStarten(int bMitReset, int bMeldung) {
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
    if (bMitReset) renewal.fRestartLine = [this] { RestartLine(); };
    RenewRegistrationAndLink(pAppCAPIAccess, pMonitorLink, *pSettings, HauptFenster, *dienste.pCapi,
                             renewal);
    ShowLineFeatures();
    if (bMitReset && bMeldung) ::ShowMeldung(this, szNeuInitialisiert, "Meldung");
    bDialogOffen = bWarOffen;
}

template <class Dlg, class... Args>
int MonitorApp::DialogAusfuehren(Args&&... args) {
    uint16_t bWarOffen = bDialogOffen;
    bDialogOffen = 1;
    int bAngenommen = 0;
    {
        Dlg dlg(this, std::forward<Args>(args)...);
        bAngenommen = dlg.IsAccepted();
    }
    bDialogOffen = bWarOffen;
    SetFocus();
    return bAngenommen;
}

int MonitorApp::AnrufBearbeiten() {
    nAnzeigeRest = 0;
    int nZeile = pListe->GetCurSel();
    if (nZeile == LB_ERR) return 0;
    LedAus();
    const AnrufEintrag vorher = *aAnrufe.Eintrag(uint32_t(nZeile));
    AnrufEintrag kopie = vorher;
    if (!DialogAusfuehren<AnrufBearbDlg>(kopie)) return 1;
    // A command from another program may have changed the list while the
    // dialog was open: the edit goes back only onto the record it was
    // made from.
    AnrufEintrag* pAnruf =
        uint32_t(nZeile) < aAnrufe.GetCount() ? aAnrufe.Eintrag(uint32_t(nZeile)) : nullptr;
    if (pAnruf != nullptr && std::memcmp(pAnruf, &vorher, sizeof vorher) == 0) *pAnruf = kopie;
    pSettings->aVerzeichnis.SetzeName(kopie.szRufNr, kopie.szName);
    ListeNeuAufbauen();
    pListe->SetFocus();
    pListe->SetCurSel(nZeile);
    return 1;
}

int MonitorApp::VerzeichnisBearbeiten() {
    // The dialog shows the whole directory: it opens once that is in.
    if (pSettings->DirectoryPending()) {
        bDirectoryDialogWaits = true;
        return 1;
    }
    nAnzeigeRest = 0;
    int nZeile = pListe->GetCurSel();
    LedAus();
    if (!DialogAusfuehren<RufNrNamenDialog>(pSettings->aVerzeichnis, bLargeMode)) return 1;
    ListeNeuAufbauen();
    if (pListe->GetCount() > 0) {
        pListe->SetFocus();
        pListe->SetCurSel(nZeile);
    }
    return 1;
}

int MonitorApp::Kommando(uint32_t nCommand) {
    MonitorEinstellungen& s = *pSettings;
    switch (nCommand) {
        case CMD_BEENDEN:
            SpeichernEinmal();
            Withdraw(*dienste.pServices->pWindowRegistry, szMonitorBusName);
            if (zApp::Instance() != nullptr) zApp::Instance()->PostQuitMessage(0);
            return 1;
        case CMD_EINTRAG:
            return AnrufBearbeiten();
        case CMD_ZEILE_LOESCHEN: {
            int nZeile = pListe->GetCurSel();
            if (nZeile == LB_ERR) return 0;
            LedAus();
            aAnrufe.RemoveAt(uint32_t(nZeile));
            pListe->DeleteString(nZeile);
            // No line is chosen after a delete: a second Entf or F2 must not
            // act on a line the user never selected.
            pListe->SetCurSel(-1);
            if (aAnrufe.GetCount() == 0) MenueZustandNachAnruf(0);
            UpdateTray();
            return 1;
        }
        case CMD_VERZEICHNIS:
            return VerzeichnisBearbeiten();
        case CMD_LISTE_LOESCHEN:
            nAnzeigeRest = 0;
            LedAus();
            pListe->ResetContent();
            aAnrufe.RemoveAll();
            MenueZustandNachAnruf(0);
            UpdateTray();
            SetFocus();
            return 1;
        case CMD_RESET_CAPI:
            MonitorNeuStarten(1);
            return 1;
        case CMD_NEU_STARTEN:
            MonitorNeuStarten(0);
            return 1;
        case CMD_INIT_NACH_ANRUF:
            s.bInitNachAnruf = !s.bInitNachAnruf;
            pMenue->CheckItem(nCommand, s.bInitNachAnruf);
            return 1;
        case CMD_GERUFENE_EAZ:
            s.bGerufeneEAZ = !s.bGerufeneEAZ;
            pMenue->CheckItem(nCommand, s.bGerufeneEAZ);
            return 1;
        case CMD_ANRUFE_LOGGEN:
            s.bAnrufeLoggen = !s.bAnrufeLoggen;
            pMenue->CheckItem(nCommand, s.bAnrufeLoggen);
            return 1;
        case CMD_DIENST_ANZEIGEN:
            s.bDienstAnzeigen = !s.bDienstAnzeigen;
            pMenue->CheckItem(nCommand, s.bDienstAnzeigen);
            return 1;
        case CMD_HISTORIE:
            log.HistorieAnzeigen(this);
            return 1;
        case CMD_IMMER_OBEN:
            s.bImmerOben = !s.bImmerOben;
            pMenue->CheckItem(nCommand, s.bImmerOben);
            if (s.bImmerOben) SetTopmost(1);
            return 1;
        case CMD_DATUM_UHRZEIT:
            // A line that only observes has no B channel for the query.
            if (!LineCanPlaceCalls()) return 1;
            DialogAusfuehren<DatumUhrzeitDialog>(HauptFenster, *dienste.pMessageBox,
                                                 *dienste.pServices->pClock, *dienste.pCapi);
            return 1;
        case CMD_EAZ:
            DialogAusfuehren<EAZDialog>(HauptFenster, *dienste.pCapi);
            return 1;
        case CMD_DDE:
            DialogAusfuehren<DDEParaDialog>();
            return 1;
        case CMD_NULL_VORN:
            DialogAusfuehren<NullPadDialog>();
            return 1;
        case CMD_ANSCHLUSS:
            return EditLine();
        case CMD_DESKTOP:
            return EditDesktop();
        case CMD_NETZ:
            return EditNetwork();
        case CMD_NUMBERS:
            DialogAusfuehren<NumberDialog>();
            return 1;
        case CMD_ACTION_ALLGEMEIN:
            DialogAusfuehren<ActionDialog>(*pAktionen);
            return 1;
        case CMD_PROGRAMMSTART:
            DialogAusfuehren<ProgActionDialog>(*pAktionen, bLargeMode);
            return 1;
        case CMD_INFO:
            DialogAusfuehren<InfoAboutDialog>();
            return 1;
        case CMD_ZEIGEN:
            hVorherAktiv = zWindow::GetActiveWindow() == this ? this : nullptr;
            // A hidden or minimised window comes back as the monitor itself:
            // its own title and picture, not those of the last call's icon.
            if (IsIconic() || !IsVisible()) {
                IconSetzen(pIcon100);
                SetTitle(szRufwacht);
            }
            SetFocus();
            Anzeigen(SW_RESTORE);
            pListe->SetFocus();
            if (IconIsTray()) UpdateTray();
            return 1;
        case CMD_CAPI_ABFRAGEN:
            DirectoryIn();
            capi::LeitwerkBase::GetAndDisp();
            return 1;
        case CMD_NAMEN_AUFFRISCHEN: {
            if (pListe->GetCount() == 0) return 0;
            int nZeile = pListe->GetCurSel();
            ListeNeuAufbauen();
            pListe->SetFocus();
            pListe->SetCurSel(nZeile);
            s.Save(this);
            return 1;
        }
        default:
            return 0;
    }
}

void MonitorApp::KommandoPosten(uint16_t wKommando) {
    PostMessage(WM_COMMAND, wKommando, 0);
}

void MonitorApp::SysKommandoSenden(uint32_t wSysKommando) {
    SendMessage(WM_SYSCOMMAND, wSysKommando, 0);
}

void MonitorApp::Wiederherstellen() {
    Anzeigen(SW_RESTORE);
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

bool MonitorApp::FensterLage(bool& bIkone, int& nLinks, int& nOben) const {
    // A minimised or hidden window reports its normal place, which is no
    // icon place: the stored values stay.
    zRect rc;
    if (IsIconic() || !IsVisible() || !GetWindowRect(rc)) return false;
    bIkone = false;
    nLinks = rc.left;
    nOben = rc.top;
    return true;
}

void MonitorApp::RestartLine() {
    if (dienste.pLine == nullptr) return;
    dienste.pLine->Choose(
        LineOfThisRun(dienste.strLineSpec, strProgDir, nullptr, strNetworkPassword));
    dienste.pLine->Restart();
}

bool MonitorApp::LineCanPlaceCalls() {
    return dienste.pLine == nullptr || (dienste.pLine->Features() & kLineCanPlaceCalls) != 0;
}

void MonitorApp::ShowLineFeatures() {
    if (pMenue == nullptr) return;
    pMenue->EnableItem(CMD_DATUM_UHRZEIT, LineCanPlaceCalls() ? 1 : 0);
    DrawMenuBar();
}

void MonitorApp::TakeLineTrace() {
    capi::LineLoader::TakeTraceLines([this](const std::string& strLine) {
        if (pTraceAusgabe != nullptr) pTraceAusgabe->Print("%s", strLine.c_str());
    });
}

int MonitorApp::EditLine() {
    nAnzeigeRest = 0;
    LedAus();
    TcpConnectionProbe probe;
    AnschlussDialogServices d;
    d.pLine = dienste.pLine;
    d.pProbe = &probe;
    d.strIniPath = LineIniPath(strProgDir);
    d.strRunSpec = dienste.strLineSpec;
    if (!DialogAusfuehren<AnschlussDialog>(d)) return 1;
    // The line starts anew with what was stored, as Reset CAPI does.
    MonitorNeuStarten(1, 0);
    return 1;
}
void MonitorApp::ApplyDesktop() {
    UpdateAutostart(desktop.bAutostart != 0);
    SetUpTray();
}

void MonitorApp::SetUpTray() {
    if (!desktop.bInfobereich) {
        SetIconTray(nullptr);
        pTray.reset();
        return;
    }
    if (pTray != nullptr || !zTrayIcon::Available()) return;
    pTray = std::make_unique<zTrayIcon>();
    pTray->SetTitle(szRufwacht);
    pTray->SetIcon(pIconAktuell);
    pTray->SetActivateHandler([this] { Kommando(CMD_ZEIGEN); });
    UpdateTray();
    pTray->Show(true);
    SetIconTray(pTray.get());
}

std::string MonitorApp::TrayLineText() const {
    std::string strLinie = "Simulierte Leitung";
    if (dienste.pLine != nullptr) dienste.pLine->LineState(strLinie);
    return strLinie;
}

void MonitorApp::UpdateTray() {
    if (pTray == nullptr) return;
    // The line's state as far as the driver reports it. Where the tray is
    // the window's icon, it carries the icon's title ("Anruf von: ...").
    std::string strTip = "Rufwacht";
    if (IconIsTray() && IsIconic() && !GetTitle().empty()) strTip = GetTitle();
    if (!strLastCall.empty()) strTip += "\n" + strLastCall;
    strTrayLine = TrayLineText();
    strTip += "\n" + strTrayLine;
    pTray->SetToolTip(strTip);

    std::vector<zTrayIcon::Item> aItems;
    aItems.push_back({"Anzeigen", [this] { Kommando(CMD_ZEIGEN); }});
    // The last five list lines, newest first; each holds its call.
    const uint32_t nAnzahl = aAnrufe.GetCount();
    const uint32_t nZeilen = nAnzahl < 5 ? nAnzahl : 5;
    if (nZeilen > 0) aItems.push_back({"", nullptr});
    for (uint32_t i = 0; i < nZeilen; ++i) {
        const int nZeile = int(nAnzahl - 1 - i);
        const AnrufEintrag anruf = *aAnrufe.Eintrag(uint32_t(nZeile));
        aItems.push_back({pListe->GetString(nZeile), [this, anruf] { EnterCallerName(anruf); }});
    }
    aItems.push_back({"", nullptr});
    aItems.push_back({"Beenden", [this] { Kommando(CMD_BEENDEN); }});
    pTray->SetMenu(aItems);
}

void MonitorApp::NotifyDesktop(uint16_t bAbweisen) {
    const std::string strOrt = PlaceOfUnknownCaller(AktuellerAnruf, pSettings->GetNumberForm());
    DesktopNotification n = DesktopNotificationText(AktuellerAnruf, bAbweisen != 0, strOrt);
    // The tray's tooltip names the last call also without notifications.
    strLastCall = n.strSummary;
    DesktopNotifier* pNotifier = dienste.pServices->pNotifier.get();
    if (pNotifier == nullptr || !desktop.bBenachrichtigung) return;
    const AnrufEintrag anruf = AktuellerAnruf;
    std::weak_ptr<int> alive = pAlive;
    pNotifier->Notify(n, [this, anruf, alive](const std::string& strAction) {
        if (alive.expired()) return;
        if (strAction == "name")
            EnterCallerName(anruf);
        else
            Kommando(CMD_ZEIGEN);
    });
}

void MonitorApp::EnterCallerName(const AnrufEintrag& anruf) {
    Kommando(CMD_ZEIGEN);
    if (bDialogOffen) return;
    nAnzeigeRest = 0;
    LedAus();
    AnrufEintrag kopie = anruf;
    if (!DialogAusfuehren<AnrufBearbDlg>(kopie)) return;
    // Every line of that number gets the name, as the directory does.
    pSettings->aVerzeichnis.SetzeName(kopie.szRufNr, kopie.szName);
    const int nZeile = pListe->GetCurSel();
    ListeNeuAufbauen();
    pListe->SetFocus();
    if (nZeile != LB_ERR) pListe->SetCurSel(nZeile);
}

int MonitorApp::EditDesktop() {
    DesktopSettings neu = desktop;
    if (!DialogAusfuehren<DesktopDialog>(neu)) return 1;
    desktop = neu;
    desktop.Save(strProgDir + "Rufwacht.ini");
    ApplyDesktop();
    return 1;
}

void MonitorApp::StartNetwork() {
    IniFile ini;
    ini.Read(strProgDir + "Rufwacht.ini");
    if (pDesks == nullptr)
        pDesks = new desks::DeskServices([this](const std::string& s) {
            if (pTraceAusgabe != nullptr) pTraceAusgabe->PrintText(s.c_str());
        });
    // The name of the line the calls come on, for the payload; calls of the
    // mqtt line are not published again.
    pDesks->Start(desks::NetSettings::Read(ini, desks::HostName()), strNetworkPassword,
                  LineOfThisRun(dienste.strLineSpec, strProgDir).strName);
}

int MonitorApp::EditNetwork() {
    IniFile ini;
    ini.Read(strProgDir + "Rufwacht.ini");
    desks::NetSettings s = desks::NetSettings::Read(ini, desks::HostName());
    if (!bKeyringAsked && dienste.pPasswords != nullptr) {
        // MQTT was not in use at start: the keyring is asked now.
        std::string strStored;
        bKeyring = dienste.pPasswords->Read(strStored);
        if (bKeyring && strNetworkPassword.empty()) strNetworkPassword = strStored;
        bKeyringAsked = true;
    }
    std::string strPasswort = strNetworkPassword;
    if (!DialogAusfuehren<NetzDialog>(s, strPasswort, bKeyring)) return 1;
    // The password goes to the keyring; where none answers it holds for this
    // run only, and the dialog says so the next time.
    if (strPasswort != strNetworkPassword && dienste.pPasswords != nullptr)
        bKeyring = dienste.pPasswords->Write(strPasswort);
    s.Write(ini);
    if (!ini.Write(strProgDir + "Rufwacht.ini"))
        ShowMeldung("Die Datei 'Rufwacht.ini' konnte nicht geschrieben werden.", "Fataler Fehler");
    strNetworkPassword = strPasswort;
    StartNetwork();
    // The mqtt line connects with this monitor's user, password and TLS:
    // it starts anew with them.
    if (dienste.pLine != nullptr &&
        LineOfThisRun(dienste.strLineSpec, strProgDir).strName == "mqtt")
        MonitorNeuStarten(1, 0);
    return 1;
}

void MonitorApp::CallEnded() {
    // A call not yet decided ends after it is shown.
    if (!aWaitingCalls.empty() && !aWaitingCalls.back().bEnded) {
        aWaitingCalls.back().bEnded = true;
        return;
    }
    if (pDesks != nullptr) pDesks->CallEnded();
}
