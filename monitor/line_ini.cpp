// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and storing the line's section of Rufwacht.ini.
#include "monitor/line_ini.h"

#include "monitor/ini_file.h"

namespace {

const char szSection[] = "Leitung";

// The sip line's own keys in [Leitung] and the driver's names for them.
const std::pair<const char*, const char*> aSipKeys[] = {{"Benutzer", "user"},
                                                        {"Transport", "transport"},
                                                        {"Domain", "domain"},
                                                        {"Abweisen", "reject"},
                                                        {"CA", "ca"}};

}  // namespace

std::string LineIniPath(const std::string& strDataDir) {
    return strDataDir + "Rufwacht.ini";
}

capi::LineChoice ReadLineChoice(const IniFile& ini) {
    capi::LineChoice c;
    const std::string strName = ini.Value(szSection, "Treiber", "sim");
    if (!capi::LineChoice::IsKnownName(strName) || strName == "sim") return c;
    c.strName = strName;
    // Only keys the file has: the driver keeps its defaults for the others.
    if (ini.Has(szSection, "Host")) c.aSettings.push_back({"host", ini.Value(szSection, "Host")});
    if (ini.Has(szSection, "Port")) c.aSettings.push_back({"port", ini.Value(szSection, "Port")});
    if (ini.Has(szSection, "Thema"))
        c.aSettings.push_back({"topic", ini.Value(szSection, "Thema")});
    if (strName == "sip")
        for (const auto& [pszIni, pszKey] : aSipKeys)
            if (ini.Has(szSection, pszIni))
                c.aSettings.push_back({pszKey, ini.Value(szSection, pszIni)});
    return c;
}

void StoreLineChoice(IniFile& ini, const capi::LineChoice& choice) {
    ini.Set(szSection, "Treiber", choice.strName);
    // Only the settings the choice carries: the others stay as they are.
    for (const auto& kv : choice.aSettings) {
        if (kv.first == "host") ini.Set(szSection, "Host", kv.second);
        if (kv.first == "port") ini.Set(szSection, "Port", kv.second);
        if (kv.first == "topic") ini.Set(szSection, "Thema", kv.second);
        // The password never: it lives in the keyring.
        if (choice.strName == "sip")
            for (const auto& [pszIni, pszKey] : aSipKeys)
                if (kv.first == pszKey) ini.Set(szSection, pszIni, kv.second);
    }
}

capi::LineChoice LineOfThisRun(const std::string& strSpec, const std::string& strDataDir,
                               bool* pbFromSpec, const std::string& strPassword) {
    if (pbFromSpec) *pbFromSpec = false;
    IniFile ini;
    ini.Read(LineIniPath(strDataDir));
    capi::LineChoice c;
    if (!strSpec.empty()) c = capi::LineChoice::FromSpec(strSpec);
    if (!strSpec.empty() && c.bValid) {
        if (pbFromSpec) *pbFromSpec = true;
    } else {
        c = ReadLineChoice(ini);
    }
    if (c.strName == "sip" && !strPassword.empty())
        c.aSettings.push_back({"password", strPassword});
    if (c.strName != "mqtt") return c;
    // The broker's access is this monitor's own, also when the topic is
    // another monitor's.
    if (ini.Has("MQTT", "Benutzer")) c.aSettings.push_back({"user", ini.Value("MQTT", "Benutzer")});
    if (ini.Has("MQTT", "TLS")) c.aSettings.push_back({"tls", ini.Value("MQTT", "TLS")});
    if (ini.Has("MQTT", "CA")) c.aSettings.push_back({"ca", ini.Value("MQTT", "CA")});
    if (!strPassword.empty()) c.aSettings.push_back({"password", strPassword});
    return c;
}
