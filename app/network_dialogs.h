// SPDX-License-Identifier: GPL-3.0-or-later
// The line's and the network's side of the main window: the line chosen
// anew and restarted, what the line can do (command 350 greyed on a line
// that cannot place calls), the Anschluss dialog (command 380), and the
// services for other desks (MQTT and the served call monitor) started from
// [MQTT] and [Anrufmonitor] of Rufwacht.ini with their Netz dialog
// (command 390) and the MQTT password, which the keyring keeps, as it keeps
// the SIP telephone's in an entry of its own.
#pragma once

#include <string>

class MonitorApp;
struct MonitorAppServices;

class NetworkDialogs {
public:
    // The passwords and the keyring's answer as the start-up read them.
    explicit NetworkDialogs(MonitorApp& rOwner, const MonitorAppServices& dienste);

    // The line chosen anew (RUFWACHT_LINE or Rufwacht.ini) and its driver
    // unloaded, so that the next registration starts it.
    void RestartLine();
    // Command 350 greyed on a line that cannot place calls.
    void ShowLineFeatures();
    bool LineCanPlaceCalls() const;
    // Command 380.
    int EditLine();
    // Reads [MQTT] and [Anrufmonitor] from Rufwacht.ini and (re)starts the
    // services for other desks; command 390 opens their dialog.
    void StartNetwork();
    int EditNetwork();

private:
    MonitorApp& rWindow;
    std::string strNetworkPassword;  // the MQTT password of this run
    bool bKeyring = false;           // whether the keyring answered last
    bool bKeyringAsked = false;      // whether it was asked in this run
    std::string strSipPassword;      // the SIP telephone's password of this run
    bool bSipPasswordRead = false;   // whether the keyring was asked for it
};
