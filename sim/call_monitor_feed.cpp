// SPDX-License-Identifier: GPL-3.0-or-later
// The call monitor feed of the simulated line: TCP listener, clients and
// the records of the router's protocol.
#include "sim/call_monitor_feed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

// Reports calls to TCP clients over non-blocking sockets, driven by the owner's poll loop. Listen
// comes first and keeps the address, which Tick uses again after a refusal; in each round
// AddPollFds fills the array and Handle evaluates the same array after poll. OnCall builds a
// record and Send appends it to every client's strOut, from which Flush writes what the socket
// takes; Handle continues with the rest on POLLOUT. No lock is taken, so all calls must come from
// one thread.
CallMonitorFeed::CallMonitorFeed(std::string strOwnNumber, std::function<std::string()> fnDate)
    : strOwnNumber_(std::move(strOwnNumber)), fnDate_(std::move(fnDate)) {}

CallMonitorFeed::~CallMonitorFeed() {
    DropClients();
    if (fdListen_ >= 0) close(fdListen_);
}

bool CallMonitorFeed::Listen(const std::string& strAddr, uint16_t wPort, std::string* pstrError) {
    strAddr_ = strAddr;
    wPort_ = wPort;
    return Open(pstrError);
}

bool CallMonitorFeed::Open(std::string* pstrError) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(wPort_);
    if (inet_pton(AF_INET, strAddr_.c_str(), &sa.sin_addr) != 1) {
        if (pstrError) *pstrError = "--bind takes an IPv4 address, not " + strAddr_;
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (pstrError) *pstrError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    // Without SO_REUSEADDR, connections lingering in TIME_WAIT could keep Tick from binding the
    // port again after Refuse.
    int nEin = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nEin, sizeof nEin);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0) {
        if (pstrError)
            *pstrError = "cannot listen on " + strAddr_ + ":" + std::to_string(wPort_) + ": " +
                         std::strerror(errno);
        close(fd);
        return false;
    }
    // Set only after bind and listen have succeeded, so a failed attempt leaves no half-open
    // listener behind.
    fdListen_ = fd;
    return true;
}

void CallMonitorFeed::Accept() {
    for (;;) {
        // Takes all waiting connections until accept4 fails, normally with EAGAIN. The new sockets
        // are non-blocking as well, so a slow client cannot hold up Send.
        int fd = accept4(fdListen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        aClients_.push_back(Client{fd, {}});
    }
}

void CallMonitorFeed::DropClients() {
    for (Client& c : aClients_) close(c.fd);
    aClients_.clear();
}

// Clients already connected stay. With tNow 1000 and nMs 500, Tick does nothing at 1499 and
// reopens the listener at 1500.
void CallMonitorFeed::Refuse(int64_t tNow, int nMs) {
    if (fdListen_ >= 0) close(fdListen_);
    fdListen_ = -1;
    bRefusing_ = true;
    tRefuseUntil_ = tNow + nMs;
}

void CallMonitorFeed::Tick(int64_t tNow) {
    if (!bRefusing_ || tNow < tRefuseUntil_) return;
    if (Open(nullptr)) bRefusing_ = false;  // else the port is taken: try on the next tick
}

void CallMonitorFeed::AddPollFds(std::vector<pollfd>& aPoll) const {
    aPoll.push_back({fdListen_, POLLIN, 0});  // a negative fd is skipped by poll
    // POLLOUT is asked for only while bytes are pending; an idle socket is nearly always writable
    // and would make poll return at once.
    for (const Client& c : aClients_)
        aPoll.push_back({c.fd, short(c.strOut.empty() ? POLLIN : POLLIN | POLLOUT), 0});
}

// Relies on the order AddPollFds wrote: the listener at iFirst, client i at iFirst + 1 + i. With
// iFirst 2, client 0 is at index 3.
void CallMonitorFeed::Handle(const std::vector<pollfd>& aPoll, size_t iFirst) {
    if (iFirst >= aPoll.size()) return;
    const size_t nClients = aClients_.size();
    std::vector<bool> aWeg(nClients, false);
    for (size_t i = 0; i < nClients && iFirst + 1 + i < aPoll.size(); ++i) {
        const pollfd& p = aPoll[iFirst + 1 + i];
        Client& c = aClients_[i];
        // Send may have dropped a client since the array was filled, which shifts the later ones;
        // a mismatch is skipped and the next poll reports it again.
        if (p.fd != c.fd) continue;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            // Clients only listen: what they send is read and dropped.
            char a[512];
            ssize_t n = read(c.fd, a, sizeof a);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) aWeg[i] = true;
        }
        if (!aWeg[i] && (p.revents & POLLOUT) && !Flush(c)) aWeg[i] = true;
    }
    // Runs backwards, so an erase does not shift the indexes still to be visited.
    for (size_t i = nClients; i-- > 0;) {
        if (!aWeg[i]) continue;
        close(aClients_[i].fd);
        aClients_.erase(aClients_.begin() + long(i));
    }
    if (fdListen_ >= 0 && aPoll[iFirst].fd == fdListen_ && (aPoll[iFirst].revents & POLLIN))
        Accept();
}

bool CallMonitorFeed::Flush(Client& c) {
    while (!c.strOut.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        ssize_t n = send(c.fd, c.strOut.data(), c.strOut.size(), MSG_NOSIGNAL);
        // A full socket counts as success with bytes left over; false means the connection is
        // broken.
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        c.strOut.erase(0, size_t(n));
    }
    return true;
}

void CallMonitorFeed::Send(const std::string& strRecord) {
    for (size_t i = aClients_.size(); i-- > 0;) {
        Client& c = aClients_[i];
        c.strOut += strRecord;  // with nothing pending, the record goes out in one write
        // The limit applies to what is left after flushing: 65536 bytes are kept, 65537 drop the
        // client.
        if (Flush(c) && c.strOut.size() <= kMaxBehind) continue;
        close(c.fd);
        aClients_.erase(aClients_.begin() + long(i));
    }
}

// Finds the smallest id not in use: with 0 and 2 taken it gives 1.
int CallMonitorFeed::FreeId() const {
    for (int n = 0;; ++n) {
        bool bFrei = true;
        for (const auto& [nCall, nId] : mapIds_)
            if (nId == n) bFrei = false;
        if (bFrei) return n;
    }
}

void CallMonitorFeed::OnCall(const Vermittlung::CallEvent& ev) {
    using Kind = Vermittlung::CallEvent::Kind;
    // The router's lines hold digits; a byte that would break the record's
    // framing is sent as '?'.
    std::string strFrom = ev.nrFrom.bPresent ? ev.nrFrom.strDigits : "";
    for (char& ch : strFrom)
        if (ch == ';' || ch == '\r' || ch == '\n') ch = '?';
    std::string s = fnDate_();
    if (ev.kind == Kind::Ringing) {
        int nId = FreeId();
        mapIds_[ev.nCall] = nId;
        std::string strCalled = strOwnNumber_;
        if (ev.cEAZ && !strCalled.empty()) strCalled.back() = char(ev.cEAZ);
        s += ";RING;" + std::to_string(nId) + ";" + strFrom + ";" + strCalled + ";ISDN;\r\n";
    } else {
        auto it = mapIds_.find(ev.nCall);
        if (it == mapIds_.end()) return;
        const std::string strId = std::to_string(it->second);
        if (ev.kind == Kind::Connected) {
            s += ";CONNECT;" + strId + ";4;" + strFrom + ";\r\n";  // extension 4: ISDN
        } else {
            s += ";DISCONNECT;" + strId + ";" + std::to_string(ev.nSeconds) + ";\r\n";
            mapIds_.erase(it);
        }
    }
    Send(s);
}

}  // namespace sim
