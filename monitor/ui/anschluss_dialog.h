// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Anschluss" (template 380): which line the monitor watches
// (simulated line, router call monitor, CAPI 2.0 through libcapi20, the
// calls another monitor publishes over MQTT, a SIP telephone at a router or
// PBX), its host and port (the broker's for MQTT, the registrar's for SIP),
// the other monitor's topic, the SIP telephone's user, password (kept in
// the keyring by the caller), transport and refusal code, the line's state
// refreshed every second, the note for lines that only observe or whose
// package is not installed, and a connection test that
// connects once to the host and port typed, without waiting. OK stores the
// choice in Rufwacht.ini; the caller then restarts the line. Abbruch
// changes nothing.
#pragma once

#include <memory>
#include <string>

#include "capi/line_choice.h"
#include "platform/qt/zbutton.h"
#include "platform/qt/zcombo_box.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zstatic_text.h"
#include "platform/qt/ztimer.h"
#include "ui/std_dlg.h"

class ConnectionProbe;
namespace capi {
class LineLoader;
class LineProbe;
}  // namespace capi

// What the dialog works with.
struct AnschlussDialogServices {
    capi::LineLoader* pLine = nullptr;      // the live line's state
    ConnectionProbe* pProbe = nullptr;      // the connection test
    std::string strIniPath;                 // Rufwacht.ini
    std::string strRunSpec;                 // RUFWACHT_LINE of this run, empty when unset
    std::string* pSipPassword = nullptr;    // the SIP telephone's password, in and out
    capi::LineProbe* pLineProbe = nullptr;  // the SIP telephone's test: one registration
};

class AnschlussDialog : public StdDlg {
public:
    // The entries of the drop-down, in order.
    enum Entry { kSim = 0, kCallMonitor = 1, kCapi20 = 2, kMqtt = 3, kSip = 4 };

    AnschlussDialog(zWindow* pParent, const AnschlussDialogServices& services);
    ~AnschlussDialog() override;

    // Checks the port and stores the choice; 0 keeps the dialog open.
    int OnOk() override;
    // 170: the connection test.
    void OnOtherCommand(uint32_t nId) override;

    // Shows the fields and notes that fit the chosen entry.
    void EntryChosen();
    // Refreshes the state text and takes a finished test's answer.
    void Refresh();

    zComboBox ComboLine;        // 110
    zEditLine EditHost;         // 120
    zStaticText TextHostEmpty;  // 125
    zEditLine EditPort;         // 130
    zStaticText TextPortEmpty;  // 135
    zStaticText TextState;      // 140
    zStaticText TextNote;       // 150
    zStaticText TextRun;        // 160
    zButton ButtonTest;         // 170
    zStaticText TextTest;       // 180
    zEditLine EditTopic;        // 190
    zEditLine EditUser;         // 200
    zEditLine EditPassword;     // 210
    zComboBox ComboTransport;   // 220: UDP, TCP, TLS
    zComboBox ComboReject;      // 230: 603, 486

private:
    // The SIP telephone's settings as typed, the password last.
    capi::LineChoice SipChoice();

    AnschlussDialogServices services_;
    std::unique_ptr<zTimer> pTimer_;
    int nTicks_ = 0;
    bool bTestRunning_ = false;
    int nTestedEntry_ = -1;  // the entry the shown test answer belongs to
};
