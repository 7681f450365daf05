// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Anschluss".
#include "monitor/ui/anschluss_dialog.h"

#include <iterator>

#include "capi/capi_abi.h"
#include "capi/line_loader.h"
#include "capi/line_probe.h"
#include "monitor/ini_file.h"
#include "monitor/line_ini.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/api/connection_probe.h"
#include "ui/meldung_cls.h"
#include "util/windows_1252.h"

namespace {

// The position in this list is the value of AnschlussDialog::Entry and the index into aszDrivers,
// so a new line goes to the same place in all three.
const char* const aszEntries[] = {
    "Simulierte Leitung",
    "Router-Anrufmonitor",
    "CAPI 2.0 (libcapi20)",
    "Anrufe eines anderen Rufwacht (MQTT)",
    "SIP-Telefon (Router oder Telefonanlage)",
};
const char* const aszDrivers[] = {"sim", "callmonitor", "capi20", "mqtt", "sip"};
const int kEntries = static_cast<int>(std::size(aszDrivers));
// Catches an entry added to only one of the two lists; two entries in a different order would
// still compile and store the wrong driver.
static_assert(std::size(aszEntries) == std::size(aszDrivers));

// The driver of a list entry; the simulated line for one out of range.
const char* DriverOfEntry(int n) {
    // A selection of -1 or 5 falls outside the list and gives "sim", so the array is never read
    // beyond its ends.
    return aszDrivers[n >= AnschlussDialog::kSim && n < kEntries ? n : AnschlussDialog::kSim];
}

// The SIP telephone's transports and refusal codes, as shown and as stored.
const char* const aszTransports[] = {"UDP", "TCP", "TLS"};
// Same order as aszTransports: the selected index of the drop-down picks the key that is stored.
const char* const aszTransportKeys[] = {"udp", "tcp", "tls"};
const char* const aszRejects[] = {"603 (alle Telefone)", "486 (nur dieses Telefon)"};
const char* const aszRejectKeys[] = {"603", "486"};
const char szSipRefuses[] = "Abweisen mit 603 beendet den Anruf an allen Telefonen der Nummer.";

const char szOnlyObserves[] = "Dieser Anschluss zeigt Anrufe nur an; abweisen kann er sie nicht.";

// The Debian package that brings a line's driver: the lines of the program's
// own package, and a package of its own for each line with a library of its
// own.
std::string PackageOfLine(const std::string& strDriver) {
    // So "mqtt" gives "rufwacht", while "capi20" gives "rufwacht-capi20" and "sip" gives
    // "rufwacht-sip".
    if (strDriver == "sim" || strDriver == "callmonitor" || strDriver == "mqtt") return "rufwacht";
    return "rufwacht-" + strDriver;
}

// The literal is split after \xFC because the following "b" is a hexadecimal digit and would
// otherwise be read as part of the escape.
const char szBadPort[] =
    "\nDer Port mu\xDF eine Zahl von 1 bis 65535 sein (leer: der \xFC"
    "bliche Port des Anschlusses) !";
const char szNotWritten[] = "\nDie Datei 'Rufwacht.ini' kann nicht geschrieben werden.";
const char szNotRead[] =
    "\nDie Datei 'Rufwacht.ini' kann nicht gelesen werden; sie bleibt, wie sie ist.";

// An empty port is valid and stands for the line's usual one. Length and digits are checked before
// std::stol, which therefore can neither throw nor overflow: "70000" gets as far as the range
// check and fails there, "-1" and "123456" fail before it.
bool PortValid(const std::string& str) {
    if (str.empty()) return true;
    if (str.size() > 5 || str.find_first_not_of("0123456789") != std::string::npos) return false;
    long n = std::stol(str);
    return n >= 1 && n <= 65535;
}

}  // namespace

AnschlussDialog::AnschlussDialog(zWindow* pParent, const AnschlussDialogServices& services)
    : StdDlg(pParent, MonitorVorlage(IDD_ANSCHLUSS)),
      ComboLine(this, 110),
      EditHost(this, 120),
      TextHostEmpty(this, 125),
      EditPort(this, 130),
      TextPortEmpty(this, 135),
      TextState(this, 140),
      TextNote(this, 150),
      TextRun(this, 160),
      ButtonTest(this, 170),
      TextTest(this, 180),
      EditTopic(this, 190),
      EditUser(this, 200),
      EditPassword(this, 210),
      ComboTransport(this, 220),
      ComboReject(this, 230),
      services_(services) {
    // The lists are filled first, since the stored choice is selected by index further down.
    for (const char* psz : aszEntries) ComboLine.AddString(psz);
    for (const char* psz : aszTransports) ComboTransport.AddString(psz);
    for (const char* psz : aszRejects) ComboReject.AddString(psz);
    EditUser.LimitText(100);
    EditPassword.LimitText(100);
    EditHost.LimitText(253);
    EditTopic.LimitText(200);
    EditPort.LimitText(5);

    // This reading only fills the fields; OnOk reads the file again before it changes anything.
    IniFile ini;
    ini.Read(services_.strIniPath);
    capi::LineChoice stored = ReadLineChoice(ini);
    // A driver name that is not in the list leaves the simulated line selected.
    int nEntry = kSim;
    for (int i = 0; i < kEntries; ++i)
        if (stored.strName == aszDrivers[i]) nEntry = i;
    ComboLine.SetCurSel(nEntry);
    // The file holds UTF-8 and the edit fields Windows-1252, so free text is converted on the way
    // in and back again in SipChoice and OnOk.
    EditHost.SetText(Utf8ToWindows1252(stored.Setting("host")).c_str());
    EditPort.SetText(stored.Setting("port").c_str());
    EditTopic.SetText(Utf8ToWindows1252(stored.Setting("topic")).c_str());
    EditUser.SetText(Utf8ToWindows1252(stored.Setting("user")).c_str());
    if (services_.pSipPassword)
        EditPassword.SetText(Utf8ToWindows1252(*services_.pSipPassword).c_str());
    // UDP is selected before the search, so a missing or unknown transport shows as UDP.
    ComboTransport.SetCurSel(0);
    for (int i = 0; i < 3; ++i)
        if (stored.Setting("transport") == aszTransportKeys[i]) ComboTransport.SetCurSel(i);
    // Anything other than "486", a missing value included, shows as 603.
    ComboReject.SetCurSel(stored.Setting("reject") == "486" ? 1 : 0);
    if (!services_.strRunSpec.empty())
        TextRun.SetText(("F\xFCr diesen Lauf gilt RUFWACHT_LINE=" + services_.strRunSpec +
                         "; was Sie hier speichern, gilt erst ohne diese Angabe.")
                            .c_str());
    // The handler is set after the stored values are in place; the direct call that follows brings
    // the enabled fields and the notes in line with the entry selected above.
    ComboLine.SetSelChangeHandler([this] { EntryChosen(); });
    EntryChosen();
    Refresh();
    // Must be running before Ausfuehren, which returns only once the dialog is closed; Refresh is
    // what brings in the test's answer and the line's state meanwhile.
    pTimer_ = std::make_unique<zTimer>(250, [this] { Refresh(); });
    Ausfuehren();
}

// The timer and the selection handler both hold this, so both are dropped before the fields they
// use are destroyed.
AnschlussDialog::~AnschlussDialog() {
    pTimer_.reset();
    ComboLine.SetSelChangeHandler(nullptr);
}

void AnschlussDialog::EntryChosen() {
    int n = ComboLine.GetCurSel();
    // Names the real lines one by one, so the simulated line and a selection of -1 both leave
    // host, port and test disabled.
    const bool bReal = n == kCallMonitor || n == kCapi20 || n == kMqtt || n == kSip;
    EditHost.Enable(bReal);
    EditPort.Enable(bReal);
    EditTopic.Enable(n == kMqtt);
    EditUser.Enable(n == kSip);
    EditPassword.Enable(n == kSip);
    ComboTransport.Enable(n == kSip);
    ComboReject.Enable(n == kSip);
    ButtonTest.Enable(bReal);
    // A text set for one line has to be cleared for the others, hence the empty string in each of
    // these cases.
    TextHostEmpty.SetText(n == kCapi20 ? "(leer: Karte in diesem PC)" : "");
    TextPortEmpty.SetText(n == kCallMonitor ? "(leer: 1012)"
                          : n == kCapi20    ? "(leer: 5031)"
                          : n == kMqtt      ? "(leer: 1883)"
                          : n == kSip       ? "(leer: 5060, mit TLS 5061)"
                                            : "");
    TextNote.SetText(n == kCallMonitor || n == kMqtt ? szOnlyObserves
                     : n == kSip                     ? szSipRefuses
                                                     : "");
    const std::string strDriver = DriverOfEntry(n);
    // Comes after the line's own note and replaces it: that the driver is missing matters more
    // than what the line could do. Without a LineLoader the first note stays.
    if (services_.pLine && !services_.pLine->HasDriver(strDriver))
        TextNote.SetText(
            ("Dieser Anschluss fehlt; er kommt mit dem Paket " + PackageOfLine(strDriver) + ".")
                .c_str());
    // A test's answer (or the one still awaited) was for the line chosen
    // before: it goes with the switch.
    if (n != nTestedEntry_) {
        // Choosing the same entry again does not come here, so its answer stays visible. The start
        // value -1 lets the constructor's first call through.
        nTestedEntry_ = n;
        // Refresh asks for a result only while this is set, so a late answer for the previous line
        // is not shown.
        bTestRunning_ = false;
        TextTest.SetText("");
    }
}

void AnschlussDialog::Refresh() {
    // The answer of a test as soon as it is there, the state once a second.
    std::string strAnswer;
    // The SIP telephone is tested by its driver, the other lines by a
    // connection to the host and port.
    const bool bSip = ComboLine.GetCurSel() == kSip;
    // The current selection tells which probe was started, because EntryChosen ends the waiting
    // when the line changes. The first condition keeps an old result from being fetched when no
    // test is under way.
    if (bTestRunning_ && (bSip ? services_.pLineProbe && services_.pLineProbe->Result(strAnswer)
                               : services_.pProbe && services_.pProbe->Result(strAnswer))) {
        bTestRunning_ = false;
        TextTest.SetText(strAnswer.c_str());
    }
    // The counter is compared before it is raised, so calls 0, 4, 8 and so on pass: the
    // constructor's call shows the state at once, then every fourth tick of 250 ms does.
    if (nTicks_++ % 4 != 0) return;
    std::string strState = "Nicht bekannt";
    if (services_.pLine) services_.pLine->LineState(strState);
    TextState.SetText(strState.c_str());
}

void AnschlussDialog::OnOtherCommand(uint32_t nId) {
    if (nId != 170) return;
    const int n = ComboLine.GetCurSel();
    std::string strHost = EditHost.GetText();
    std::string strPort = EditPort.GetText();
    // Checked first, so a bad port is reported even when the host is missing too; an empty port
    // passes and gets its default below.
    if (!PortValid(strPort)) {
        TextTest.SetText("Der Port ist ung\xFCltig.");
        return;
    }
    if (strHost.empty()) {
        TextTest.SetText(n == kCapi20 ? "Ohne Host gilt die CAPI dieses PCs; hier gibt es keine "
                                        "Verbindung zu testen."
                                      : "Bitte einen Host angeben.");
        return;
    }
    if (n == kSip) {
        // The SIP telephone registers once with what is typed.
        const capi::LineChoice c = SipChoice();
        // The flag is set only when a probe exists and has accepted the start; otherwise Refresh
        // would wait for an answer that never comes.
        bTestRunning_ = services_.pLineProbe && services_.pLineProbe->Start(c);
        TextTest.SetText(bTestRunning_ ? ("Anmeldung bei " + strHost + " wird getestet ...").c_str()
                                       : "F\xFCr diesen Anschluss gibt es keinen Test.");
        return;
    }
    // These defaults must agree with the hints that EntryChosen shows beside the port field.
    if (strPort.empty()) strPort = n == kCapi20 ? "5031" : n == kMqtt ? "1883" : "1012";
    if (!services_.pProbe) return;
    services_.pProbe->Start(strHost, strPort);
    // Start does not wait for the connection; from here on Refresh polls for the answer.
    bTestRunning_ = true;
    TextTest.SetText(("Verbindung zu " + strHost + ":" + strPort + " wird getestet ...").c_str());
}

// Used by the test and by OnOk, so what is tested is what gets stored. OnOk removes the last
// setting, so the password has to stay at the end.
capi::LineChoice AnschlussDialog::SipChoice() {
    capi::LineChoice c;
    c.strName = "sip";
    c.aSettings.push_back({"host", Windows1252ToUtf8(EditHost.GetText())});
    c.aSettings.push_back({"port", EditPort.GetText()});
    c.aSettings.push_back({"user", Windows1252ToUtf8(EditUser.GetText())});
    const int iTransport = ComboTransport.GetCurSel();
    // An index outside the list falls back to "udp", the same default the constructor selects.
    c.aSettings.push_back(
        {"transport", aszTransportKeys[iTransport >= 1 && iTransport <= 2 ? iTransport : 0]});
    c.aSettings.push_back({"reject", aszRejectKeys[ComboReject.GetCurSel() == 1 ? 1 : 0]});
    // Last: OK leaves it out of the file.
    c.aSettings.push_back({"password", Windows1252ToUtf8(EditPassword.GetText())});
    return c;
}

int AnschlussDialog::OnOk() {
    const int n = ComboLine.GetCurSel();
    const std::string strPort = EditPort.GetText();
    // The simulated line stores no port, so a wrong text left in the disabled field does not block
    // OK.
    if (n != kSim && !PortValid(strPort)) {
        ShowMeldung(this, szBadPort, szEingabefehler);
        return 0;
    }
    IniFile ini;
    // Stops here because writing after a failed read would replace the user's other sections with
    // just this choice. Reading anew also keeps keys that were changed while the dialog was open.
    if (!ini.Read(services_.strIniPath)) {
        ShowMeldung(this, szNotRead, szEingabefehler);
        return 0;
    }
    capi::LineChoice c;
    c.strName = DriverOfEntry(n);
    if (n == kCallMonitor || n == kCapi20) {
        // Rufwacht.ini is UTF-8; the dialog's texts are Windows-1252.
        c.aSettings.push_back({"host", Windows1252ToUtf8(EditHost.GetText())});
        c.aSettings.push_back({"port", strPort});
    }
    if (n == kMqtt) {
        // Keys the file lacks are only written once they are filled in.
        const std::pair<const char*, std::string> aFields[] = {
            {"host", Windows1252ToUtf8(EditHost.GetText())},
            {"port", strPort},
            {"topic", Windows1252ToUtf8(EditTopic.GetText())}};
        // The names in the file, in the order of aFields. A field the user has emptied is still
        // written when its key exists, so that the old value goes; with only Treiber=mqtt in the
        // file no empty keys are added.
        const char* const aszKeys[] = {"Host", "Port", "Thema"};
        for (int i = 0; i < 3; ++i)
            if (!aFields[i].second.empty() || ini.Has("Leitung", aszKeys[i]))
                c.aSettings.push_back({aFields[i].first, aFields[i].second});
    }
    if (n == kSip) {
        c = SipChoice();
        c.aSettings.pop_back();  // the password, which never goes to the file
    }
    StoreLineChoice(ini, c);
    // The password is handed to the caller only after this has succeeded, so a failed save leaves
    // the caller's old password in place.
    if (!ini.Write(services_.strIniPath)) {
        ShowMeldung(this, szNotWritten, szEingabefehler);
        return 0;
    }
    // The password never goes to the file: the caller keeps it in the
    // keyring.
    if (n == kSip && services_.pSipPassword)
        *services_.pSipPassword = Windows1252ToUtf8(EditPassword.GetText());
    return 1;
}
