// The dialog "Anschluss".
#include "monitor/ui/anschluss_dialog.h"

#include "capi/capi_abi.h"
#include "capi/line_loader.h"
#include "monitor/ini_file.h"
#include "monitor/line_ini.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/api/connection_probe.h"
#include "platform/api/windows1252.h"
#include "ui/meldung_cls.h"

namespace {

const char* const aszEintraege[] = {
    "Simulierte Leitung",
    "Router-Anrufmonitor",
    "CAPI 2.0 (libcapi20)",
    "Anrufe eines anderen Rufwacht (MQTT)",
};
const char* const aszTreiber[] = {"sim", "callmonitor", "capi20", "mqtt"};

const char szNurAnzeigen[] = "Dieser Anschluss zeigt Anrufe nur an; abweisen kann er sie nicht.";
const char szPortFalsch[] =
    "\nDer Port mu\xDF eine Zahl von 1 bis 65535 sein (leer: der \xFC"
    "bliche Port des Anschlusses) !";
const char szNichtGespeichert[] = "\nDie Datei 'Rufwacht.ini' kann nicht geschrieben werden.";
const char szNichtGelesen[] =
    "\nDie Datei 'Rufwacht.ini' kann nicht gelesen werden; sie bleibt, wie sie ist.";

bool PortGueltig(const std::string& str) {
    if (str.empty()) return true;
    if (str.size() > 5 || str.find_first_not_of("0123456789") != std::string::npos) return false;
    long n = std::stol(str);
    return n >= 1 && n <= 65535;
}

}  // namespace

AnschlussDialog::AnschlussDialog(zWindow* pParent, const AnschlussDialogServices& services)
    : StdDlg(pParent, MonitorVorlage(IDD_ANSCHLUSS)),
      ComboLeitung(this, 110),
      EditHost(this, 120),
      TextHostLeer(this, 125),
      EditPort(this, 130),
      TextPortLeer(this, 135),
      TextZustand(this, 140),
      TextHinweis(this, 150),
      TextLauf(this, 160),
      ButtonTest(this, 170),
      TextTest(this, 180),
      services_(services) {
    for (const char* psz : aszEintraege) ComboLeitung.AddString(psz);
    // The MQTT line is chosen once its own dialog has set it up.
    ComboLeitung.EnableEntry(kMqtt, 0);
    EditHost.LimitText(253);
    EditPort.LimitText(5);

    IniFile ini;
    ini.Read(services_.strIniPath);
    capi::LineChoice gespeichert = ReadLineChoice(ini);
    int nEintrag = kSim;
    for (int i = 0; i < 4; ++i)
        if (gespeichert.strName == aszTreiber[i]) nEintrag = i;
    // A line set up elsewhere (MQTT) stays chosen, even while its entry is
    // greyed, so that OK does not take it away.
    ComboLeitung.SetCurSel(nEintrag);
    EditHost.SetText(gespeichert.Setting("host").c_str());
    EditPort.SetText(gespeichert.Setting("port").c_str());
    if (!services_.strRunSpec.empty())
        TextLauf.SetText(("F\xFCr diesen Lauf gilt RUFWACHT_LINE=" + services_.strRunSpec +
                          "; was Sie hier speichern, gilt erst ohne diese Angabe.")
                             .c_str());
    ComboLeitung.SetSelChangeHandler([this] { EntryChosen(); });
    EntryChosen();
    Refresh();
    pTimer_ = std::make_unique<zTimer>(250, [this] { Refresh(); });
    Ausfuehren();
}

AnschlussDialog::~AnschlussDialog() {
    pTimer_.reset();
    ComboLeitung.SetSelChangeHandler(nullptr);
}

void AnschlussDialog::EntryChosen() {
    int n = ComboLeitung.GetCurSel();
    const bool bReal = n == kCallMonitor || n == kCapi20;
    EditHost.Enable(bReal);
    EditPort.Enable(bReal);
    ButtonTest.Enable(bReal);
    TextHostLeer.SetText(n == kCapi20 ? "(leer: Karte in diesem PC)" : "");
    TextPortLeer.SetText(n == kCallMonitor ? "(leer: 1012)" : n == kCapi20 ? "(leer: 5031)" : "");
    TextHinweis.SetText(n == kCallMonitor || n == kMqtt ? szNurAnzeigen : "");
}

void AnschlussDialog::Refresh() {
    // The answer of a test as soon as it is there, the state once a second.
    std::string strAntwort;
    if (bTestRunning_ && services_.pProbe && services_.pProbe->Result(strAntwort)) {
        bTestRunning_ = false;
        TextTest.SetText(strAntwort.c_str());
    }
    if (nTicks_++ % 4 != 0) return;
    std::string strZustand = "Nicht bekannt";
    if (services_.pLine) services_.pLine->LineState(strZustand);
    TextZustand.SetText(strZustand.c_str());
}

void AnschlussDialog::OnOtherCommand(uint32_t nId) {
    if (nId != 170) return;
    const int n = ComboLeitung.GetCurSel();
    std::string strHost = EditHost.GetText();
    std::string strPort = EditPort.GetText();
    if (!PortGueltig(strPort)) {
        TextTest.SetText("Der Port ist ung\xFCltig.");
        return;
    }
    if (strHost.empty()) {
        TextTest.SetText(n == kCapi20 ? "Ohne Host gilt die CAPI dieses PCs; hier gibt es keine "
                                        "Verbindung zu testen."
                                      : "Bitte einen Host angeben.");
        return;
    }
    if (strPort.empty()) strPort = n == kCapi20 ? "5031" : "1012";
    if (!services_.pProbe) return;
    services_.pProbe->Start(strHost, strPort);
    bTestRunning_ = true;
    TextTest.SetText(("Verbindung zu " + strHost + ":" + strPort + " wird getestet ...").c_str());
}

int AnschlussDialog::OnOk() {
    const int n = ComboLeitung.GetCurSel();
    const std::string strPort = EditPort.GetText();
    if ((n == kCallMonitor || n == kCapi20) && !PortGueltig(strPort)) {
        ShowMeldung(this, szPortFalsch, szEingabefehler);
        return 0;
    }
    IniFile ini;
    if (!ini.Read(services_.strIniPath)) {
        ShowMeldung(this, szNichtGelesen, szEingabefehler);
        return 0;
    }
    capi::LineChoice c;
    c.strName = aszTreiber[n >= kSim && n <= kMqtt ? n : kSim];
    if (n == kCallMonitor || n == kCapi20) {
        // Rufwacht.ini is UTF-8; the dialog's texts are Windows-1252.
        c.aSettings.push_back({"host", Windows1252NameToUtf8(EditHost.GetText())});
        c.aSettings.push_back({"port", strPort});
    }
    StoreLineChoice(ini, c);
    if (!ini.Write(services_.strIniPath)) {
        ShowMeldung(this, szNichtGespeichert, szEingabefehler);
        return 0;
    }
    return 1;
}
