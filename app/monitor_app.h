// The monitor's main window: a frame with menu 100 whose pane shows the
// three column headings and the list of received calls. It owns the call
// list, the actions, the LED controller, the outside notification buffer and
// the 150 ms timer that polls the CAPI driver and drives the alerting; it
// starts the monitor's link and carries out every command of its table. It
// holds the bus name org.rufwacht.Monitor (the desktop property
// "hRufwachtWnd") while it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monitor/anruf_eintrag.h"
#include "monitor/anruf_log.h"
#include "monitor/anrufer_eintrag_ptr_dyna_array.h"
#include "monitor/desktop_settings.h"
#include "monitor/melde_puffer.h"
#include "monitor/monitor_window.h"
#include "platform/qt/zapp_frame.h"

class ActionVerwaltung;
class LedBlinker;
class MessageBoxService;
class zIcon;
class zListBox;
class zTimer;
class zTrayIcon;
class zWachtPane;
struct SystemServices;
namespace desks {
class DeskServices;
}  // namespace desks
namespace capi {
class LineLoader;
class MeldungsAusgabe;
struct CAPIServices;
}  // namespace capi

// What the main window works with; the start-up passes it in.
class PasswordStore;

struct MonitorAppServices {
    SystemServices* pServices = nullptr;       // LED, registry, program start, editor, DDE
    MessageBoxService* pMessageBox = nullptr;  // the kit's message boxes
    capi::CAPIServices* pCapi = nullptr;       // the services of every registration
    capi::LineLoader* pLine = nullptr;         // the chosen line; null: the binding's search
    std::string strLineSpec;                   // RUFWACHT_LINE of this run, empty when unset
    PasswordStore* pPasswords = nullptr;       // the keyring; null: none
    std::string strPassword;                   // the MQTT password read at start
    bool bKeyring = false;                     // whether the keyring answered at start
    bool bKeyringAsked = false;                // whether it was asked at start
};

class MonitorApp : public zAppFrame, public MonitorWindow {
public:
    // Construction steps 1 to 16: the window is placed and shown (or an
    // icon, or hidden) and its timer runs when the constructor returns.
    MonitorApp(const zRect& rc, uint32_t dwStyle, const char* szTitle,
               const MonitorAppServices& dienste);
    ~MonitorApp() override;

    intptr_t Nachricht(uint32_t nMessage, uint32_t wParam, intptr_t lParam) override;
    int Kommando(uint32_t nCommand) override;
    int PaintingSuppressed() override { return bMinimierung; }

    // MonitorWindow: the window side of the call handling.
    void AnrufMelden(const char* szNummer, const char* szEAZ, int16_t nSI,
                     uint16_t& bAbweisen) override;
    void KommandoPosten(uint16_t wKommando) override;
    void SysKommandoSenden(uint32_t wSysKommando) override;
    void Wiederherstellen() override;
    void ShowMeldung(const char* szText, const char* szTitel) override;
    void WaitCursorOff() override;
    void CallEnded() override;
    bool FensterLage(bool& bIkone, int& nLinks, int& nOben) const override;

    // Rebuilds the list line of call i and adds it at the end of the list.
    void ZeileAufbauen(uint32_t i);
    // Creates the registration when needed and the monitor's link on it.
    void MonitorStarten();
    // The title "Anruf von: " with the current caller.
    void TitelAnrufVon();
    // Writes the data file unless it was written in this run.
    void SpeichernEinmal();
    // WM_INITMENU: switches the LED off; returns 1.
    int LedAus();
    // The timer handler, every 150 ms.
    void Tick();
    // The call-name dialog for a call that a notification or the tray's
    // menu holds (as a double click on its line does); while a dialog of
    // this window is open, the window is only restored.
    void EnterCallerName(const AnrufEintrag& anruf);
    // The icon in the notification area, or null where none is shown.
    zTrayIcon* Infobereich() const { return pTray.get(); }

    char szListZeile[150] = {};
    char szZeitText[100] = {};
    AnruferEintragPtrDynaArray aAnrufe;
    int16_t nZyklus = 0;
    uint16_t bMinimierung = 0;
    uint16_t bGespeichert = 0;
    uint16_t bAnrufImIcon = 0;
    uint16_t bDialogOffen = 0;
    uint8_t aMeldePuffer[nMeldePufferLaenge] = {};
    uint8_t* pMeldePuffer = aMeldePuffer;
    zWachtPane* pPane = nullptr;
    zWindow* hVorherAktiv = nullptr;
    AnrufEintrag AktuellerAnruf = {};
    capi::MeldungsAusgabe* pTraceAusgabe = nullptr;
    zListBox* pListe = nullptr;
    zTimer* pTimer = nullptr;
    zIcon* pIconAktuell = nullptr;
    zIcon* pIcon100 = nullptr;
    zIcon* pIcon200 = nullptr;
    zIcon* pIcon300 = nullptr;
    zIcon* pIcon400 = nullptr;
    ActionVerwaltung* pAktionen = nullptr;
    LedBlinker* pLed = nullptr;
    desks::DeskServices* pDesks = nullptr;  // MQTT and the served call monitor

private:
    // The start of an alert for the call just recorded, and one step of it.
    void AlarmStarten();
    void AlarmSchritt();
    // Shows, hides or minimises the window (the kit's show operation); the
    // state changes it causes reach Nachricht as no system commands.
    void Anzeigen(int nModus);
    // Makes the icon the current one and the window's icon.
    void IconSetzen(zIcon* pIcon);
    // Placement at the end of construction.
    void Platzieren();
    // Commands 150 (with the reset and its message) and 152; the
    // Anschluss dialog's OK restarts as 150 without the message.
    void MonitorNeuStarten(int bMitReset, int bMeldung = 1);
    // The line chosen anew (RUFWACHT_LINE or Rufwacht.ini) and its driver
    // unloaded, so that the next registration starts it.
    void RestartLine();
    // Command 350 greyed on a line that cannot place calls.
    void ShowLineFeatures();
    bool LineCanPlaceCalls();
    // The drivers' trace lines, queued from their threads, into the trace.
    void TakeLineTrace();
    // Command 380.
    int EditLine();
    // Opens a dialog of the table on this window: bDialogOffen is set while
    // it runs; when this returns, the dialog is gone and the main window
    // has the focus. The result is the dialog's IsAccepted.
    template <class Dlg, class... Args>
    int DialogAusfuehren(Args&&... args);
    // Commands 120 (the selected call's caller) and 125 (the directory).
    int AnrufBearbeiten();
    int VerzeichnisBearbeiten();
    // Empties the list box and rebuilds every line (commands 120, 125, 7799).
    void ListeNeuAufbauen();
    void MenueZustandNachAnruf(int bAnrufeDa);
    void Merken(int& nLinks, int& nOben) const;
    uint16_t IstCapiInstalliert();
    // The [Desktop] switches applied: the tray, and the login start.
    void ApplyDesktop();
    // The notification of the call just recorded.
    void NotifyDesktop(uint16_t bAbweisen);
    // The tray icon made or removed as [Desktop] Infobereich says, where
    // the desktop has a notification area.
    void SetUpTray();
    // The tray's tooltip and menu after a change of the list.
    void UpdateTray();
    // The line's state as the tooltip names it.
    std::string TrayLineText() const;
    // The dialog "Desktop" (command 385).
    int EditDesktop();
    // Reads [MQTT] and [Anrufmonitor] from Rufwacht.ini and (re)starts the
    // services for other desks; command 390 opens their dialog.
    void StartNetwork();
    int EditNetwork();
    // Whether the directory is in: one still read on its own thread is taken
    // in once read (an open dialog does not hold it back, the poll does, as
    // a call's hooks may be running), and the calls that came meanwhile are
    // then decided on it. The driver is polled all the while, so that
    // nothing waits in its queue.
    bool DirectoryIn();
    // A call that came while the directory was still being read: what the
    // link handed over, when, and the link's PLCI and message number, so
    // that a caller to be refused can still be refused while it rings.
    struct WaitingCall {
        std::string strNummer;
        std::string strEAZ;
        int16_t nSI = 0;
        int32_t tZeit = 0;
        uint32_t dwPLCI = 0;
        uint16_t wMsgNumber = 0;
        bool bEnded = false;  // its DISCONNECT IND came before the decision
    };
    // The call recorded and handled on the directory (AnrufMelden's work).
    void AnrufEntscheiden(const char* szNummer, const char* szEAZ, int16_t nSI, int32_t tZeit,
                          uint16_t& bAbweisen);
    // The waiting calls in their order, then what setting lines read with
    // the directory changed, then a directory dialog asked for meanwhile.
    void DecideWaitingCalls();
    std::vector<WaitingCall> aWaitingCalls;
    bool bDecidingCalls = false;
    bool bDirectoryDialogWaits = false;
    uint16_t wLinkEAZ = 0;  // the EAZ mask the link was made with

    MonitorAppServices dienste;
    AnrufLog log;
    zMenu* pMenue = nullptr;
    uint32_t wNeustartAusstehend = 0;  // 150 or 152 that waits for the poll to end
    int bNeustartMeldung = 1;          // whether that restart shows its message
    int bGepublisht = 0;               // the bus name is held
    int bEcho = 0;                     // RUFWACHT_ECHO=1
    int bEigeneAnzeige = 0;            // Anzeigen is changing the window's state
    DesktopSettings desktop;           // [Desktop] of Rufwacht.ini
    std::unique_ptr<zTrayIcon> pTray;  // the notification area's icon
    std::string strLastCall;           // the tooltip's last call
    std::string strTrayLine;           // the line state the tooltip shows
    // Held while the window lives: a notification's action that comes
    // later finds it gone and does nothing.
    std::shared_ptr<int> pAlive = std::make_shared<int>(1);
    std::string strNetworkPassword;  // the MQTT password of this run
    bool bKeyring = false;           // whether the keyring answered last
    bool bKeyringAsked = false;      // whether it was asked in this run
};
