// SPDX-License-Identifier: GPL-3.0-or-later
// The system's resolver (getaddrinfo_a), asked in the background so that a
// stop ends the wait at once. A request the C library cannot cancel is kept
// until its own thread has finished it, then freed: on the next request, or
// when the resolver goes (waiting a short while for it).
#pragma once

#include <memory>
#include <vector>

#include "lines/callmonitor/resolver.h"

namespace lines {

class SystemResolver : public Resolver {
public:
    SystemResolver();
    ~SystemResolver() override;

    Result Resolve(const std::string& strHost, uint16_t wPort,
                   std::vector<sockaddr_storage>& aAddrs, const StopSignal& stop) override;

    struct Request;

private:
    // Frees the abandoned requests the C library has finished.
    void Reap();

    std::vector<std::unique_ptr<Request>> aAbandoned_;
};

}  // namespace lines
