// SPDX-License-Identifier: GPL-3.0-or-later
// Host names to addresses for the line's connection: the system's resolver
// in the driver, a fake in tests (names that do not resolve cannot be had
// here without the network).
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lines/line_driver/stop_signal.h"

namespace lines {

class Resolver {
public:
    enum class Result { Ok, NotFound, Failed, Stopped };

    virtual ~Resolver() = default;
    // The addresses of strHost with wPort set; waits until done or stop
    // becomes readable.
    virtual Result Resolve(const std::string& strHost, uint16_t wPort,
                           std::vector<sockaddr_storage>& aAddrs, const StopSignal& stop) = 0;
};

}  // namespace lines
