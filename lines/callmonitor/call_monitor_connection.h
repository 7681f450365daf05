// SPDX-License-Identifier: GPL-3.0-or-later
// The router's TCP call monitor as a line: a client of HOST:PORT (port
// 1012 by default) that only reads. RING offers a call; the first CONNECT
// (answered at another phone) or DISCONNECT for its id ends it, and later
// lines for that id are ignored; CALL (outgoing) is ignored. Connect
// timeout 5 s, TCP keepalive on. Lines it cannot read are traced and
// skipped; they never end the connection.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "lines/callmonitor/call_monitor_record.h"
#include "lines/callmonitor/resolver.h"
#include "lines/line_driver/line_connection.h"

namespace lines {

class CallMonitorConnection : public LineConnection {
public:
    explicit CallMonitorConnection(std::unique_ptr<Resolver> pResolver);

    static constexpr uint16_t kDefaultPort = 1012;
    static constexpr int kConnectTimeoutMs = 5000;
    // How often a held-back connection asks whether the program has fetched.
    static constexpr int kHoldBackPollMs = 20;

    bool bKnowsKey(const std::string& strKey) const override;
    std::string Missing(const LineSettings& s) const override;
    std::string Target(const LineSettings& s) const override;
    std::string Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) override;

    const char* Name() const override { return "Anrufmonitor"; }
    const char* Manufacturer() const override { return "Rufwacht: Router-Anrufmonitor (TCP)"; }
    const char* Version() const override { return "CAPI 1.1, Router-Anrufmonitor 1.0"; }
    uint16_t Features() const override { return 0; }  // observes only

    // What one line does to the calls; the ids of the connection's own
    // calls that were answered elsewhere or are outgoing live in aQuiet.
    static void HandleLine(std::string_view strLine, LineEvents& ev, std::set<uint32_t>& aQuiet,
                           const char* pszName);

private:
    // The port of the settings, 0 when it is no port number.
    static uint16_t Port(const LineSettings& s);
    // -1 and the reason, or the connected socket.
    int Connect(const std::string& strHost, uint16_t wPort, const StopSignal& stop,
                std::string* pstrReason);

    std::unique_ptr<Resolver> pResolver_;
};

}  // namespace lines
