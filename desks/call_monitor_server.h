// SPDX-License-Identifier: GPL-3.0-or-later
// The router call-monitor protocol served by the monitor itself, so the
// tools that speak it hear this line: a TCP listener on Adresse:Port that
// sends nothing at connect, then a RING line when a call appears and a
// DISCONNECT line with the same id when it ends, each in one write ending
// in ";\r\n":
//   20.12.26 10:15:00;RING;0;0891234567;5;ISDN;
//   20.12.26 10:15:09;DISCONNECT;0;0;
// The id is the smallest number not held by a call in progress; the
// duration is 0 (the monitor never answers). Sockets are non-blocking and
// served from the program's thread by Poll; a client more than kMaxBehind
// bytes behind is dropped before it can hold the monitor up. At most
// kMaxClients are served at once, and never with the last kReservedFds
// descriptors the process may open (its files and lines need them): a
// client beyond that is accepted and closed at once, traced in one line
// until a client is taken again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace desks {

class CallMonitorServer {
public:
    // A trace line (Windows-1252).
    using TraceSink = std::function<void(const std::string&)>;
    explicit CallMonitorServer(TraceSink fTrace = {}) : fTrace_(std::move(fTrace)) {}
    ~CallMonitorServer();
    CallMonitorServer(const CallMonitorServer&) = delete;
    CallMonitorServer& operator=(const CallMonitorServer&) = delete;

    static constexpr size_t kMaxBehind = 64 * 1024;
    static constexpr size_t kMaxClients = 32;
    static constexpr int kReservedFds = 32;

    // Listens on the address (IPv4 or IPv6 literal) and port; false and the
    // reason (German, Windows-1252) when it cannot.
    bool Listen(const std::string& strAddress, uint16_t wPort, std::string* pstrWhy);
    // The port listened on (useful with port 0 in tests).
    uint16_t Port() const { return wPort_; }
    // Accepts new clients, sends what waits, drops clients that left.
    void Poll();

    // A call appeared: RING to every client; its id.
    int Ring(const std::string& strCaller, const std::string& strCalled, std::time_t t);
    // The call of that id ended: DISCONNECT; unknown ids are passed over.
    void Disconnect(int nId, std::time_t t);
    size_t Clients() const { return aClients_.size(); }

    // "20.12.26 10:15:00" in local time.
    static std::string Timestamp(std::time_t t);

private:
    struct Client {
        int fd = -1;
        std::string strPending;  // written, not yet taken by the socket
    };
    void SendAll(const std::string& strLine);
    // Sends what waits; false when the client is to be dropped.
    static bool Flush(Client& c);

    // Closes a client just accepted, with a trace line unless one was
    // closed so since the last that was taken.
    void Refuse(int fd, const std::string& strWhy);

    TraceSink fTrace_;
    bool bRefusing_ = false;
    int fdListen_ = -1;
    uint16_t wPort_ = 0;
    std::vector<Client> aClients_;
    std::set<int> aOpen_;
};

}  // namespace desks
