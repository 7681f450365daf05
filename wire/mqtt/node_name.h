// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/mqtt/: what lines/mqtt/ and desks/ share).
// The name a monitor goes by at the broker: "rufwacht_" and the host name
// with every character outside [a-z0-9_] as '_'. It names the Home
// Assistant node, starts each call id the monitor publishes, and gives the
// mqtt line its fixed client id.
#pragma once

#include <string>

namespace wire {

std::string NodeName(const std::string& strHostName);

}  // namespace wire
