// SPDX-License-Identifier: GPL-3.0-or-later
// The network settings read from and written to Rufwacht.ini.
#include "desks/net_settings.h"

#include <unistd.h>

#include "monitor/ini_file.h"

namespace desks {

// Maps the settings to and from their two ini sections. Read and Write use the same keys and store
// flags as 1 or 0, so a key changed in one must change in the other. The host name enters only
// through the default topic: a host called desk gives rufwacht/desk.
NetSettings NetSettings::Read(const IniFile& ini, const std::string& strHostName) {
    NetSettings s;
    s.strServer = ini.Value("MQTT", "Server");
    s.wPort = uint16_t(ini.Number("MQTT", "Port", 1883, 1, 65535));
    s.bTls = ini.Number("MQTT", "TLS", 0, 0, 1) == 1;
    s.strCa = ini.Value("MQTT", "CA");
    s.strUser = ini.Value("MQTT", "Benutzer");
    s.strTopic = ini.Value("MQTT", "Thema", "rufwacht/" + strHostName);
    s.bHomeAssistant = ini.Number("MQTT", "HomeAssistant", 1, 0, 1) == 1;
    s.wMonitorPort = uint16_t(ini.Number("Anrufmonitor", "Port", 0, 0, 65535));
    s.strMonitorAddress = ini.Value("Anrufmonitor", "Adresse", "127.0.0.1");
    return s;
}

void NetSettings::Write(IniFile& ini) const {
    ini.Set("MQTT", "Server", strServer);
    ini.Set("MQTT", "Port", std::to_string(wPort));
    ini.Set("MQTT", "TLS", bTls ? "1" : "0");
    ini.Set("MQTT", "CA", strCa);
    ini.Set("MQTT", "Benutzer", strUser);
    ini.Set("MQTT", "Thema", strTopic);
    ini.Set("MQTT", "HomeAssistant", bHomeAssistant ? "1" : "0");
    ini.Set("Anrufmonitor", "Port", std::to_string(wMonitorPort));
    ini.Set("Anrufmonitor", "Adresse", strMonitorAddress);
}

std::string HostName() {
    // The zeroed buffer is one byte longer than the size passed, so a name cut short by
    // gethostname still ends in a zero.
    char sz[256] = {};
    if (gethostname(sz, sizeof sz - 1) != 0 || sz[0] == 0) return "localhost";
    return sz;
}

}  // namespace desks
