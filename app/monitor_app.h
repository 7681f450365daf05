// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's main window: a frame with menu 100 whose pane shows the
// three column headings and the list of received calls. It owns the call
// list, the actions, the LED controller, the outside notification buffer and
// the 150 ms timer that polls the CAPI driver and drives the alerting; it
// starts the monitor's link and carries out every command of its table. It
// holds the bus name org.rufwacht.Monitor (the desktop property
// "hRufwachtWnd") while it exists.
//
// Its concerns are parts of their own that it owns: the window's placement
// and states (WindowPlacement), the alert (CallAlert), the call intake while
// the directory is read (CallIntake), the command table (CommandTable), the
// tray and the notifications (DesktopServices), and the line's and the
// network's dialogs with the services for other desks (NetworkDialogs). The
// window keeps the link's life, the poll and the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "monitor/anruf_eintrag.h"
#include "monitor/anruf_log.h"
#include "monitor/anrufer_eintrag_ptr_dyna_array.h"
#include "monitor/melde_puffer.h"
#include "monitor/monitor_window.h"
#include "platform/qt/zapp_frame.h"

class ActionVerwaltung;
class CallAlert;
class CallIntake;
class CommandTable;
class DesktopServices;
class NetworkDialogs;
class WindowPlacement;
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

// The main window's title while no call is shown in it.
inline constexpr const char szMonitorTitle[] = "Rufwacht";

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
    PasswordStore* pSipPasswords = nullptr;    // the SIP telephone's keyring entry; null: none
    std::string strSipPassword;                // its password read at start
    bool bSipPasswordRead = false;             // whether it was read at start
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
    void EnterCallerName(const AnrufEintrag& rCall);
    // The icon in the notification area, or null where none is shown.
    zTrayIcon* Infobereich() const;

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

    // Opens a dialog of the table on this window: bDialogOffen is set while
    // it runs; when this returns, the dialog is gone and the main window
    // has the focus. The result is the dialog's IsAccepted.
    template <class Dlg, class... Args>
    int RunDialog(Args&&... args);

private:
    // The window's parts, each a concern of its own that works on this
    // window; they are built before the constructor's body runs and go
    // after the destructor's.
    friend class CallAlert;
    friend class CallIntake;
    friend class CommandTable;
    friend class DesktopServices;
    friend class NetworkDialogs;
    friend class WindowPlacement;

    // Commands 150 (with the reset and its message) and 152; the
    // Anschluss dialog's OK restarts as 150 without the message.
    void RestartLink(int bMitReset, int bMeldung = 1);
    // Empties the list box and rebuilds every line (commands 120, 125, 7799).
    void RebuildList();
    // The commands that need a call in the list, enabled or greyed.
    void EnableCallCommands(int bAnrufeDa);
    uint16_t CapiInstalled();
    // The drivers' trace lines, queued from their threads, into the trace.
    void TakeLineTrace();

    MonitorAppServices dienste;
    AnrufLog log;
    zMenu* pMenue = nullptr;
    uint32_t wNeustartAusstehend = 0;  // 150 or 152 that waits for the poll to end
    int bNeustartMeldung = 1;          // whether that restart shows its message
    int bGepublisht = 0;               // the bus name is held
    int bEcho = 0;                     // RUFWACHT_ECHO=1
    uint16_t wLinkEAZ = 0;             // the EAZ mask the link was made with

    std::unique_ptr<WindowPlacement> pPlacement;
    std::unique_ptr<CallAlert> pAlert;
    std::unique_ptr<DesktopServices> pDesktop;
    std::unique_ptr<NetworkDialogs> pNetwork;
    std::unique_ptr<CallIntake> pIntake;
    std::unique_ptr<CommandTable> pCommands;
};

template <class Dlg, class... Args>
int MonitorApp::RunDialog(Args&&... args) {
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
