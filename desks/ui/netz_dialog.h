// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Netz (MQTT)": the broker (server, port, TLS, CA file, user,
// password), the topic, Home Assistant on or off, and the port and address
// of the served call monitor; "Verbindung testen" tries the values as they
// stand, without blocking the window, and shows the connection's state.
#pragma once

#include <memory>
#include <string>

#include "desks/net_settings.h"
#include "platform/qt/zcheck_box.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zstatic_text.h"
#include "ui/std_dlg.h"

class zTimer;
namespace desks {
class CallPublisher;
}

inline constexpr int IDD_NETZ = 390;

class NetzDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the values; bKeyring
    // says whether the desktop's keyring can store the password.
    NetzDialog(zWindow* pParent, desks::NetSettings& rWerte, std::string& rPasswort, bool bKeyring);
    ~NetzDialog() override;

    // Port numbers must be numbers; then the values are taken.
    int OnOk() override;
    // "Verbindung testen".
    void OnOtherCommand(uint32_t nId) override;

    zEditLine EditServer;          // 110
    zEditLine EditPort;            // 120
    zCheckBox CheckTls;            // 130
    zEditLine EditCa;              // 140
    zEditLine EditBenutzer;        // 150
    zEditLine EditPasswort;        // 160
    zEditLine EditThema;           // 170
    zCheckBox CheckHomeAssistant;  // 180
    zEditLine EditMonitorPort;     // 190
    zEditLine EditMonitorAdresse;  // 200
    zStaticText TextZustand;       // 220
    zStaticText TextSchluessel;    // 230

private:
    // The values as entered; false and the field in error selected when a
    // port is no number in its range.
    bool Lesen(desks::NetSettings& s);

    desks::NetSettings& rWerte;
    std::string& rPasswort;
    std::unique_ptr<desks::CallPublisher> pTest;
    std::unique_ptr<zTimer> pTestTimer;
};
