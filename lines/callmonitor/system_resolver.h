// The system's resolver (getaddrinfo_a), asked in the background so that a
// stop ends the wait at once; a request that cannot be cancelled is left to
// the C library, whose own thread finishes it.
#pragma once

#include "lines/callmonitor/resolver.h"

namespace lines {

class SystemResolver : public Resolver {
public:
    Result Resolve(const std::string& strHost, uint16_t wPort,
                   std::vector<sockaddr_storage>& aAddrs, const StopSignal& stop) override;
};

}  // namespace lines
