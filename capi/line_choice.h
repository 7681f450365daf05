// SPDX-License-Identifier: GPL-3.0-or-later
// The line the program watches: the name of its driver ("sim",
// "callmonitor", "capi20", "mqtt", "sip") and the settings the driver is
// given with RUFWACHT_CONFIGURE after it is loaded (keys "host", "port",
// "topic", "user"; values UTF-8). Read from Rufwacht.ini or, for one run,
// from RUFWACHT_LINE ("callmonitor:HOST[:PORT]", "capi20[:HOST[:PORT]]",
// "mqtt:HOST[:PORT]/TOPIC", "sip:USER@HOST[:PORT]", "sim").
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace capi {

struct LineChoice {
    std::string strName = "sim";
    std::vector<std::pair<std::string, std::string>> aSettings;
    bool bValid = true;  // false: the text named no line we know

    // The value of a setting, empty when it is not given.
    std::string Setting(const std::string& strKey) const;
    bool IsSimulated() const { return strName == "sim"; }

    // Reads RUFWACHT_LINE's form. An unknown name or a malformed text gives
    // bValid false (and the simulated line).
    static LineChoice FromSpec(const std::string& strSpec);
    // Whether a name is one of the lines that have a driver folder.
    static bool IsKnownName(const std::string& strName);
};

}  // namespace capi
