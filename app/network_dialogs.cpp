// SPDX-License-Identifier: GPL-3.0-or-later
// The line's and the network's side of the main window.
#include "app/network_dialogs.h"

#include <memory>

#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "capi/capi_abi.h"
#include "capi/line_loader.h"
#include "capi/line_probe.h"
#include "capi/meldungs_ausgabe.h"
#include "desks/desk_services.h"
#include "desks/ui/netz_dialog.h"
#include "monitor/ini_file.h"
#include "monitor/line_ini.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/anschluss_dialog.h"
#include "platform/api/password_store.h"
#include "platform/api/tcp_connection_probe.h"
#include "platform/qt/zmenu.h"

NetworkDialogs::NetworkDialogs(MonitorApp& rOwner, const MonitorAppServices& dienste)
    : rWindow(rOwner),
      strNetworkPassword(dienste.strPassword),
      bKeyring(dienste.bKeyring),
      bKeyringAsked(dienste.bKeyringAsked),
      strSipPassword(dienste.strSipPassword),
      bSipPasswordRead(dienste.bSipPasswordRead) {}

void NetworkDialogs::RestartLine() {
    const MonitorAppServices& dienste = rWindow.dienste;
    if (dienste.pLine == nullptr) return;
    // The sip line's password is the telephone's own, the mqtt line's the
    // network's.
    const bool bSip = LineOfThisRun(dienste.strLineSpec, strProgDir).strName == "sip";
    dienste.pLine->Choose(LineOfThisRun(dienste.strLineSpec, strProgDir, nullptr,
                                        bSip ? strSipPassword : strNetworkPassword));
    dienste.pLine->Restart();
}

bool NetworkDialogs::LineCanPlaceCalls() const {
    capi::LineLoader* pLine = rWindow.dienste.pLine;
    return pLine == nullptr || (pLine->Features() & kLineCanPlaceCalls) != 0;
}

void NetworkDialogs::ShowLineFeatures() {
    if (rWindow.pMenue == nullptr) return;
    rWindow.pMenue->EnableItem(CMD_DATUM_UHRZEIT, LineCanPlaceCalls() ? 1 : 0);
    rWindow.DrawMenuBar();
}

int NetworkDialogs::EditLine() {
    nAnzeigeRest = 0;
    rWindow.LedAus();
    TcpConnectionProbe probe;
    AnschlussDialogServices d;
    d.pLine = rWindow.dienste.pLine;
    d.pProbe = &probe;
    d.strIniPath = LineIniPath(strProgDir);
    d.strRunSpec = rWindow.dienste.strLineSpec;
    PasswordStore* pSipPasswords = rWindow.dienste.pSipPasswords;
    if (!bSipPasswordRead && pSipPasswords != nullptr) pSipPasswords->Read(strSipPassword);
    bSipPasswordRead = true;
    std::string strPassword = strSipPassword;
    d.pSipPassword = &strPassword;
    // The SIP telephone's test loads its driver beside the live line.
    std::unique_ptr<capi::LineProbe> pLineProbe;
    if (d.pLine != nullptr)
        pLineProbe = std::make_unique<capi::LineProbe>(d.pLine->Base(), d.pLine->Roots());
    d.pLineProbe = pLineProbe.get();
    if (!rWindow.RunDialog<AnschlussDialog>(d)) return 1;
    // The SIP telephone's password goes to its own keyring entry; where
    // none answers it holds for this run only.
    if (strPassword != strSipPassword && pSipPasswords != nullptr)
        pSipPasswords->Write(strPassword);
    strSipPassword = strPassword;
    // The line starts anew with what was stored, as Reset CAPI does.
    rWindow.RestartLink(1, 0);
    return 1;
}

void NetworkDialogs::StartNetwork() {
    IniFile ini;
    ini.Read(strProgDir + "Rufwacht.ini");
    if (rWindow.pDesks == nullptr)
        rWindow.pDesks = new desks::DeskServices([this](const std::string& s) {
            if (rWindow.pTraceAusgabe != nullptr) rWindow.pTraceAusgabe->PrintText(s.c_str());
        });
    // The name of the line the calls come on, for the payload; calls of the
    // mqtt line are not published again.
    rWindow.pDesks->Start(desks::NetSettings::Read(ini, desks::HostName()), strNetworkPassword,
                          LineOfThisRun(rWindow.dienste.strLineSpec, strProgDir).strName);
}

int NetworkDialogs::EditNetwork() {
    const MonitorAppServices& dienste = rWindow.dienste;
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
    if (!rWindow.RunDialog<NetzDialog>(s, strPasswort, bKeyring)) return 1;
    // The password goes to the keyring; where none answers it holds for this
    // run only, and the dialog says so the next time.
    if (strPasswort != strNetworkPassword && dienste.pPasswords != nullptr)
        bKeyring = dienste.pPasswords->Write(strPasswort);
    s.Write(ini);
    if (!ini.Write(strProgDir + "Rufwacht.ini"))
        rWindow.ShowMeldung("Die Datei 'Rufwacht.ini' konnte nicht geschrieben werden.",
                            "Fataler Fehler");
    strNetworkPassword = strPasswort;
    StartNetwork();
    // The mqtt line connects with this monitor's user, password and TLS:
    // it starts anew with them.
    if (dienste.pLine != nullptr &&
        LineOfThisRun(dienste.strLineSpec, strProgDir).strName == "mqtt")
        rWindow.RestartLink(1, 0);
    return 1;
}
