// SPDX-License-Identifier: GPL-3.0-or-later
// One line of a router's TCP call monitor, read: its type, the call's id
// and the numbers it carries. A pure function of the line's bytes.
//   dd.mm.yy HH:MM:SS;RING;id;caller;called;line;
//   dd.mm.yy HH:MM:SS;CALL;id;extension;own;dialled;line;
//   dd.mm.yy HH:MM:SS;CONNECT;id;extension;number;
//   dd.mm.yy HH:MM:SS;DISCONNECT;id;seconds;
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lines {

struct CallMonitorRecord {
    enum class Kind { Invalid, Ring, Call, Connect, Disconnect };
    Kind kind = Kind::Invalid;
    uint32_t nId = 0;
    std::string strCaller;  // RING: the caller (empty: withheld)
    std::string strCalled;  // RING: the called own number
    std::string strWhy;     // Invalid: why, German (Windows-1252)
};

// strLine without its line end.
CallMonitorRecord ParseCallMonitorLine(std::string_view strLine);

}  // namespace lines
