// SPDX-License-Identifier: GPL-3.0-or-later
// The [MQTT] and [Anrufmonitor] sections of Rufwacht.ini as values: broker,
// port, TLS, CA file, user, topic, Home Assistant, and the served call
// monitor's port and address. The MQTT password is not among them: it
// lives in the desktop's keyring.
#pragma once

#include <cstdint>
#include <string>

class IniFile;

namespace desks {

struct NetSettings {
    std::string strServer;  // [MQTT] Server; empty: nothing is published
    uint16_t wPort = 1883;
    bool bTls = false;
    std::string strCa;
    std::string strUser;   // [MQTT] Benutzer
    std::string strTopic;  // [MQTT] Thema
    bool bHomeAssistant = true;
    uint16_t wMonitorPort = 0;  // [Anrufmonitor] Port; 0: not served
    std::string strMonitorAddress = "127.0.0.1";

    // The values of the file; missing keys give the defaults, the topic's
    // "rufwacht/<host name>".
    static NetSettings Read(const IniFile& ini, const std::string& strHostName);
    // Sets every key (other keys stay as they were).
    void Write(IniFile& ini) const;
};

// The machine's host name, "localhost" when it has none.
std::string HostName();

}  // namespace desks
