// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange as a router's remote CAPI on TCP, as Debian's libcapi20
// speaks it: enough that an unmodified client registers (the exchange's
// application ids, unique across all clients), reads a profile with one
// controller, listens, receives the exchange's calls and information
// elements, answers them, places calls and carries B3 data, and releases.
// Each TCP connection is one client of the exchange; a malformed frame
// closes that connection only.
#pragma once

#include <poll.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/vermittlung.h"

namespace sim {

class RemoteCapiServer {
public:
    // strOwnNumber: the called number of a call without EAZ.
    RemoteCapiServer(Vermittlung& v, std::string strOwnNumber);
    ~RemoteCapiServer();
    RemoteCapiServer(const RemoteCapiServer&) = delete;
    RemoteCapiServer& operator=(const RemoteCapiServer&) = delete;

    // Binds ADDR:PORT (an IPv4 address); false and the reason when it cannot.
    bool Listen(const std::string& strAddr, uint16_t wPort, std::string* pstrError);

    // Appends the descriptors to poll; Handle reads the results from iFirst on.
    void AddPollFds(std::vector<pollfd>& aPoll) const;
    void Handle(const std::vector<pollfd>& aPoll, size_t iFirst);
    // Sends every message the exchange holds for the clients' registrations.
    void Deliver();
    // Closes every client connection.
    void DropClients();

    // Frames longer than this overrun the client library's buffer.
    static constexpr size_t kMaxFrame = 4096;
    // The exchange's client numbers of these connections start here.
    static constexpr int kFirstClient = 1 << 20;

private:
    struct Client {
        int fd = -1;
        int nKlient = 0;
        std::vector<uint8_t> aIn;
        std::set<uint16_t> setAppl;
    };

    void Accept();
    // False when the client is to be closed.
    bool Read(Client& c);
    bool Frame(Client& c, const uint8_t* p, size_t n, const uint8_t* pData, size_t nData);
    bool Control(Client& c, const uint8_t* p, size_t n);
    bool Write(Client& c, const uint8_t* p, size_t n);
    void Close(size_t i);

    Vermittlung& v_;
    std::string strOwnNumber_;
    int fdListen_ = -1;
    int nNextClient_ = kFirstClient;
    std::vector<Client> aClients_;
};

}  // namespace sim
