// SPDX-License-Identifier: GPL-3.0-or-later
// Reading RUFWACHT_LINE's form of a line choice.
#include "capi/line_choice.h"

namespace capi {
namespace {

// "HOST[:PORT]" with an IPv6 host in brackets ("[::1]:1012"); false when
// the port is not a number.
bool SplitHostPort(const std::string& str, std::string& rHost, std::string& rPort) {
    rHost.clear();
    rPort.clear();
    std::string strRest;
    if (!str.empty() && str[0] == '[') {
        // For "[::1]:1012" the bracket closes at index 4, so the host is the three characters
        // "::1" and strRest is ":1012".
        size_t nClose = str.find(']');
        if (nClose == std::string::npos) return false;
        rHost = str.substr(1, nClose - 1);
        strRest = str.substr(nClose + 1);
        // After the bracket only a port may follow; "[::1]x" is refused.
        if (!strRest.empty() && strRest[0] != ':') return false;
        if (!strRest.empty()) rPort = strRest.substr(1);
    } else {
        size_t nColon = str.find(':');
        // Without a colon nColon is npos, and substr then takes the whole text as the host.
        rHost = str.substr(0, nColon);
        if (nColon != std::string::npos) rPort = str.substr(nColon + 1);
        if (rPort.find(':') != std::string::npos) return false;
    }
    // An empty port passes, since a host alone is a complete form.
    if (rPort.find_first_not_of("0123456789") != std::string::npos) return false;
    return true;
}

}  // namespace

std::string LineChoice::Setting(const std::string& strKey) const {
    for (const auto& kv : aSettings)
        if (kv.first == strKey) return kv.second;
    return "";
}

bool LineChoice::IsKnownName(const std::string& strName) {
    return strName == "sim" || strName == "callmonitor" || strName == "capi20" ||
           strName == "mqtt" || strName == "sip";
}

LineChoice LineChoice::FromSpec(const std::string& strSpec) {
    LineChoice c;
    size_t nColon = strSpec.find(':');
    std::string strName = strSpec.substr(0, nColon);
    std::string strRest = nColon == std::string::npos ? "" : strSpec.substr(nColon + 1);
    if (!IsKnownName(strName) || (strName == "sim" && nColon != std::string::npos)) {
        c.bValid = false;
        return c;
    }
    c.strName = strName;
    if (strName == "sim") return c;
    std::string strTopic;
    if (strName == "mqtt") {
        size_t nSlash = strRest.find('/');
        if (nSlash != std::string::npos) {
            strTopic = strRest.substr(nSlash + 1);
            strRest = strRest.substr(0, nSlash);
        }
    }
    // sip: the telephone's user name before the registrar.
    std::string strUser;
    if (strName == "sip") {
        const size_t nAt = strRest.rfind('@');
        if (nAt == std::string::npos || nAt == 0) {
            c = LineChoice{};
            c.bValid = false;
            return c;
        }
        strUser = strRest.substr(0, nAt);
        strRest = strRest.substr(nAt + 1);
    }
    std::string strHost;
    std::string strPort;
    if (!SplitHostPort(strRest, strHost, strPort) || (strName == "sip" && strHost.empty())) {
        c = LineChoice{};
        c.bValid = false;
        return c;
    }
    c.aSettings.push_back({"host", strHost});
    c.aSettings.push_back({"port", strPort});
    if (strName == "mqtt") c.aSettings.push_back({"topic", strTopic});
    if (strName == "sip") c.aSettings.push_back({"user", strUser});
    return c;
}

}  // namespace capi
