// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Netz (MQTT)" and its template.
#include "desks/ui/netz_dialog.h"

#include "desks/call_publisher.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "platform/api/win_constants.h"
#include "platform/qt/ztimer.h"
#include "ui/dialog_vorlagen.h"
#include "ui/meldung_cls.h"
#include "util/windows_1252.h"

namespace {

using K = zControlKind;
// Lets the user edit the network settings and the password, and try the connection before
// accepting them. The constructor fills the controls from the caller's values and then runs the
// dialog. OK and the connection test both read the controls through Lesen into a copy, so a bad
// port leaves the caller's values untouched. The settings are UTF-8 and the controls Windows-1252,
// with the conversion done wherever a text passes between them. The test uses a publisher of its
// own, polled by a timer.
constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t EDIT_LANG = WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
constexpr int nTesten = 210;

// The ids must match those the NetzDialog constructor binds its members to; labels that no code
// addresses share -1. The wide fields end at 221 (76 + 145), ten units short of the dialog's width
// of 231.
const zDialogTemplate vorlageNetz = {
    "Netz (MQTT)",
    "System",
    10,
    0,
    0,
    231,
    226,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {
        {-1, K::StaticText, "&Server:", 10, 12, 60, 8, SS_LEFT},
        {110, K::Edit, "", 76, 10, 145, 12, EDIT_LANG},
        {-1, K::StaticText, "&Port:", 10, 27, 60, 8, SS_LEFT},
        {120, K::Edit, "", 76, 25, 40, 12, EDIT_LANG},
        {130, K::AutoCheckBox, "&TLS", 130, 25, 60, 12, WS_TABSTOP},
        {-1, K::StaticText, "&CA-Datei:", 10, 42, 60, 8, SS_LEFT},
        {140, K::Edit, "", 76, 40, 145, 12, EDIT_LANG},
        {-1, K::StaticText, "&Benutzer:", 10, 57, 60, 8, SS_LEFT},
        {150, K::Edit, "", 76, 55, 145, 12, EDIT_LANG},
        {-1, K::StaticText, "Pass&wort:", 10, 72, 60, 8, SS_LEFT},
        {160, K::Edit, "", 76, 70, 145, 12, EDIT_LANG | ES_PASSWORD},
        {-1, K::StaticText, "T&hema:", 10, 87, 60, 8, SS_LEFT},
        {170, K::Edit, "", 76, 85, 145, 12, EDIT_LANG},
        {180, K::AutoCheckBox, "Hom&e Assistant", 76, 100, 145, 12, WS_TABSTOP},
        {-1, K::StaticText, "A&nrufmonitor-Port:", 10, 122, 66, 8, SS_LEFT},
        {190, K::Edit, "", 76, 120, 40, 12, EDIT_LANG},
        {-1, K::StaticText, "A&dresse:", 125, 122, 30, 8, SS_LEFT},
        {200, K::Edit, "", 156, 120, 65, 12, EDIT_LANG},
        {230, K::StaticText, "", 10, 138, 211, 18, SS_LEFT},
        {nTesten, K::PushButton, "&Verbindung testen", 10, 160, 80, 14, WS_TABSTOP},
        {220, K::StaticText, "", 10, 178, 211, 24, SS_LEFT},
        {1, K::DefPushButton, "&OK", 10, 206, 50, 14, WS_TABSTOP},
        {2, K::PushButton, "&Abbruch", 171, 206, 50, 14, WS_TABSTOP},
    },
};

int NetzVorlage() {
    // A static local is initialised once, so the template is registered on the first call only,
    // however often the dialog is opened. The constructor calls this for StdDlg's argument, which
    // puts the registration before the base class is built.
    static const bool bEingetragen = [] {
        DialogVorlageEintragen(IDD_NETZ, &vorlageNetz);
        return true;
    }();
    (void)bEingetragen;
    return IDD_NETZ;
}

const char szPortFehler[] = "\nDer Port muss eine Zahl von 1 bis 65535 sein !";
const char szMonitorPortFehler[] =
    "\nDer Anrufmonitor-Port muss eine Zahl von 0 (aus) bis 65535 sein !";
// Written in Windows-1252 like the controls' texts, where \xFC is the u umlaut. The escape ends at
// the s because that is no hex digit; a letter from a to f would be read as part of it.
const char szKeinSchluessel[] =
    "Kein Schl\xFCsselbund erreichbar: das Passwort kann nicht gespeichert werden, die "
    "Verbindung wird ohne Passwort aufgebaut.";

std::string Utf8(const std::string& s) {
    return Windows1252ToUtf8(s);
}

std::string Ansi(const std::string& s) {
    return Utf8ToWindows1252(s);
}

// A decimal number in [nMin, 65535], else -1.
long Zahl(const std::string& s, long nMin) {
    // Signs and blanks are refused along with letters, and five digits at most keep std::stol from
    // overflowing. "00080" gives 80, while "70000" passes here and fails the range check below.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long n = std::stol(s);
    return n >= nMin && n <= 65535 ? n : -1;
}

}  // namespace

NetzDialog::NetzDialog(zWindow* pParent, desks::NetSettings& rWerteP, std::string& rPasswortP,
                       bool bKeyring)
    : StdDlg(pParent, NetzVorlage()),
      EditServer(this, 110),
      EditPort(this, 120),
      CheckTls(this, 130),
      EditCa(this, 140),
      EditBenutzer(this, 150),
      EditPasswort(this, 160),
      EditThema(this, 170),
      CheckHomeAssistant(this, 180),
      EditMonitorPort(this, 190),
      EditMonitorAdresse(this, 200),
      TextZustand(this, 220),
      TextSchluessel(this, 230),
      rWerte(rWerteP),
      rPasswort(rPasswortP) {
    EditServer.SetText(Ansi(rWerte.strServer).c_str());
    EditPort.SetText(std::to_string(rWerte.wPort).c_str());
    CheckTls.Check(rWerte.bTls);
    EditCa.SetText(Ansi(rWerte.strCa).c_str());
    EditBenutzer.SetText(Ansi(rWerte.strUser).c_str());
    EditPasswort.SetText(Ansi(rPasswort).c_str());
    EditThema.SetText(Ansi(rWerte.strTopic).c_str());
    CheckHomeAssistant.Check(rWerte.bHomeAssistant);
    EditMonitorPort.SetText(std::to_string(rWerte.wMonitorPort).c_str());
    EditMonitorAdresse.SetText(Ansi(rWerte.strMonitorAddress).c_str());
    TextSchluessel.SetText(bKeyring ? "" : szKeinSchluessel);
    // Comes last because the dialog runs from here: the controls must already hold their values.
    Ausfuehren();
}

// Defined here because the header only declares CallPublisher and zTimer, and unique_ptr needs the
// complete types to delete them. Members go in reverse order of declaration, so the timer is gone
// before the publisher it polls.
NetzDialog::~NetzDialog() = default;

// Both ports are checked before anything is stored, so s is either filled completely or left as it
// was. The password is not part of s; callers read it from its field themselves.
bool NetzDialog::Lesen(desks::NetSettings& s) {
    const long nPort = Zahl(EditPort.GetText(), 1);
    if (nPort < 0) {
        ShowMeldung(this, szPortFehler, szEingabefehler);
        EditPort.SetFocus();
        EditPort.SetSelection(0, -1);
        return false;
    }
    const long nMonitorPort = Zahl(EditMonitorPort.GetText(), 0);
    if (nMonitorPort < 0) {
        ShowMeldung(this, szMonitorPortFehler, szEingabefehler);
        EditMonitorPort.SetFocus();
        EditMonitorPort.SetSelection(0, -1);
        return false;
    }
    s.strServer = Utf8(EditServer.GetText());
    s.wPort = uint16_t(nPort);
    s.bTls = CheckTls.IsChecked() != 0;
    s.strCa = Utf8(EditCa.GetText());
    s.strUser = Utf8(EditBenutzer.GetText());
    s.strTopic = Utf8(EditThema.GetText());
    s.bHomeAssistant = CheckHomeAssistant.IsChecked() != 0;
    s.wMonitorPort = uint16_t(nMonitorPort);
    s.strMonitorAddress = Utf8(EditMonitorAdresse.GetText());
    return true;
}

int NetzDialog::OnOk() {
    desks::NetSettings s = rWerte;
    if (!Lesen(s)) return 0;
    // The timer goes first, since its callback uses pTest without a null check.
    pTestTimer.reset();
    pTest.reset();
    rWerte = s;
    rPasswort = Utf8(EditPasswort.GetText());
    return 1;
}

void NetzDialog::OnOtherCommand(uint32_t nId) {
    if (nId != nTesten) return;
    desks::NetSettings s = rWerte;
    if (!Lesen(s)) return;
    // A connection of its own with the values as they stand; its state is
    // shown as it changes, and it ends with the dialog.
    pTestTimer.reset();
    // Replaces the publisher of an earlier test, so pressing the button again starts afresh with
    // the current entries.
    pTest = std::make_unique<desks::CallPublisher>(desks::CallPublisher::TraceSink{});
    desks::PublisherSettings ps;
    ps.strServer = s.strServer;
    ps.wPort = s.wPort;
    ps.bTls = s.bTls;
    ps.strCa = s.strCa;
    ps.strUser = s.strUser;
    // Taken from the field and not from rPasswort, so a password can be tried before OK stores it.
    ps.strPassword = Utf8(EditPasswort.GetText());
    // A topic of its own: the test leaves no availability of the monitor.
    ps.strTopic = s.strTopic + "/test";
    ps.bHomeAssistant = false;
    ps.strHostName = desks::HostName();
    pTest->Start(ps);
    // Shows the first state at once instead of leaving the old text until the timer's first tick.
    TextZustand.SetText(pTest->StateText().c_str());
    // Polling every 150 ms on the window's own timer keeps the dialog usable while the connection
    // is made. The callback captures this, so the timer must not outlive the dialog.
    pTestTimer = std::make_unique<zTimer>(150, [this] {
        pTest->Poll();
        TextZustand.SetText(pTest->StateText().c_str());
    });
}
