// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's node name.
#include "wire/mqtt/node_name.h"

namespace wire {

std::string NodeName(const std::string& strHostName) {
    std::string r = "rufwacht_";
    for (char c : strHostName) {
        const bool bKeep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        r += bKeep ? c : '_';
    }
    return r;
}

}  // namespace wire
