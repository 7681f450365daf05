// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange's calls as a router's TCP call monitor reports them: a
// listener on a TCP port, and for every call of the line the lines RING,
// CONNECT and DISCONNECT to each connected client. Nothing is sent at
// connect; each record goes out in one write ending ";\r\n"; a client that
// falls 64 kB behind is dropped.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/vermittlung.h"

namespace sim {

class CallMonitorFeed {
public:
    // fnDate gives the router's date field, "dd.mm.yy HH:MM:SS" in local time.
    CallMonitorFeed(std::string strOwnNumber, std::function<std::string()> fnDate);
    ~CallMonitorFeed();
    CallMonitorFeed(const CallMonitorFeed&) = delete;
    CallMonitorFeed& operator=(const CallMonitorFeed&) = delete;

    // Binds ADDR:PORT (an IPv4 address); false and the reason when it cannot.
    bool Listen(const std::string& strAddr, uint16_t wPort, std::string* pstrError);

    void OnCall(const Vermittlung::CallEvent& ev);

    // Closes every client connection.
    void DropClients();
    // Whether a client is connected (a monitor that hears every call).
    bool HasClients() const { return !aClients_.empty(); }
    // Refuses new connections (the listener is closed) until tNow + nMs.
    void Refuse(int64_t tNow, int nMs);

    // Appends the descriptors to poll; Handle reads the results from iFirst on.
    void AddPollFds(std::vector<pollfd>& aPoll) const;
    void Handle(const std::vector<pollfd>& aPoll, size_t iFirst);
    // Opens the listener again once a refusal has run out.
    void Tick(int64_t tNow);

    static constexpr size_t kMaxBehind = 64 * 1024;

private:
    struct Client {
        int fd = -1;
        std::string strOut;
    };

    bool Open(std::string* pstrError);
    void Accept();
    void Send(const std::string& strRecord);
    bool Flush(Client& c);
    int FreeId() const;

    std::string strOwnNumber_;
    std::function<std::string()> fnDate_;
    std::string strAddr_;
    uint16_t wPort_ = 0;
    int fdListen_ = -1;
    int64_t tRefuseUntil_ = 0;
    bool bRefusing_ = false;
    std::vector<Client> aClients_;
    std::map<uint32_t, int> mapIds_;  // the exchange's call -> the router's id
};

}  // namespace sim
