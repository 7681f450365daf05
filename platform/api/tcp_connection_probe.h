// SPDX-License-Identifier: GPL-3.0-or-later
// The connection test on real sockets: getaddrinfo and a non-blocking
// connect with a timeout, on a detached thread whose answer is handed over
// through shared state, so that closing the dialog never waits for it.
#pragma once

#include <memory>

#include "platform/api/connection_probe.h"

class TcpConnectionProbe : public ConnectionProbe {
public:
    explicit TcpConnectionProbe(int nTimeoutMsP = 5000) : nTimeoutMs(nTimeoutMsP) {}

    void Start(const std::string& strHost, const std::string& strPort) override;
    bool Result(std::string& rstrText) override;

    struct Outcome;

private:
    int nTimeoutMs;
    std::shared_ptr<Outcome> pOutcome;
};
