// SPDX-License-Identifier: GPL-3.0-or-later
// The served call-monitor protocol: listener, clients and their lines.
#include "desks/call_monitor_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace desks {

// Sends a line for each ringing and each ended call to TCP clients, from one thread and without
// blocking. After Listen, Poll has to run regularly: it accepts clients, notices those that left
// and sends what still waits. Ring and Disconnect hand their line to SendAll, which appends it to
// each client's buffer and flushes at once; a client whose Flush fails is closed and removed.
// aOpen_ holds the ids in use, so Ring must come before its Disconnect. Destruction closes all
// sockets still held.
CallMonitorServer::~CallMonitorServer() {
    for (Client& c : aClients_) close(c.fd);
    if (fdListen_ >= 0) close(fdListen_);
}

bool CallMonitorServer::Listen(const std::string& strAddress, uint16_t wPort,
                               std::string* pstrWhy) {
    // One zeroed buffer serves both families; p4 and p6 look into the same bytes, and ss_family
    // tells which view holds.
    sockaddr_storage ss{};
    socklen_t nLen = 0;
    auto* p4 = reinterpret_cast<sockaddr_in*>(&ss);
    auto* p6 = reinterpret_cast<sockaddr_in6*>(&ss);
    // inet_pton takes literals only, so a host name is refused without a lookup that could block.
    if (inet_pton(AF_INET, strAddress.c_str(), &p4->sin_addr) == 1) {
        p4->sin_family = AF_INET;
        p4->sin_port = htons(wPort);
        nLen = sizeof *p4;
    } else if (inet_pton(AF_INET6, strAddress.c_str(), &p6->sin6_addr) == 1) {
        p6->sin6_family = AF_INET6;
        p6->sin6_port = htons(wPort);
        nLen = sizeof *p6;
    } else {
        *pstrWhy = "Adresse " + strAddress + " ist ung\xFCltig";
        return false;
    }
    const int fd = socket(ss.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int nOn = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&ss), nLen) != 0 || listen(fd, 64) != 0) {
        // Saved before close, which may overwrite errno and so spoil the reason given.
        const int nErr = errno;
        if (fd >= 0) close(fd);
        *pstrWhy = "Anrufmonitor auf " + strAddress + ":" + std::to_string(wPort) +
                   " nicht m\xF6glich (" +
                   (nErr == EADDRINUSE ? std::string("Port belegt")
                    : nErr == EACCES   ? std::string("keine Berechtigung")
                                       : "Fehler " + std::to_string(nErr)) +
                   ")";
        return false;
    }
    // With port 0 the system picks the port, and only the socket knows which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &nLen);
    wPort_ = ntohs(ss.ss_family == AF_INET ? p4->sin_port : p6->sin6_port);
    fdListen_ = fd;
    return true;
}

bool CallMonitorServer::Flush(Client& c) {
    while (!c.strPending.empty()) {
        const ssize_t n =
            send(c.fd, c.strPending.data(), c.strPending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket may take part of the text; the rest stays in front and keeps its order.
        if (n > 0) {
            c.strPending.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The socket's buffer is full: the remainder waits for the next Poll or line.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;
    }
    // Exactly 65536 waiting bytes are still allowed, one more drops the client.
    return c.strPending.size() <= kMaxBehind;
}

void CallMonitorServer::Poll() {
    if (fdListen_ < 0) return;
    for (;;) {
        const int fd = accept4(fdListen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (aClients_.size() >= kMaxClients) {
            Refuse(fd, "schon " + std::to_string(kMaxClients) + " Clients");
            continue;
        }
        // Descriptors are handed out lowest first: all below this one are
        // taken, so it shows how few are left.
        rlimit rl{};
        // With a limit of 1024 and 32 reserved, descriptor 991 is the last one taken; 992 + 32
        // reaches the limit.
        if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY &&
            rlim_t(fd) + kReservedFds >= rl.rlim_cur) {
            Refuse(fd, "zu wenige Dateideskriptoren frei");
            continue;
        }
        bRefusing_ = false;
        aClients_.push_back({fd, {}});
    }
    // Clients only read; what they send is passed over, their end noticed.
    for (size_t i = 0; i < aClients_.size();) {
        Client& c = aClients_[i];
        char aBuffer[512];
        bool bGone = false;
        for (;;) {
            const ssize_t n = recv(c.fd, aBuffer, sizeof aBuffer, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            // Zero means the client ended its side; errno counts only for a negative result, where
            // "nothing to read" is no reason to drop it.
            bGone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        if (bGone || !Flush(c)) {
            close(c.fd);
            // The next client moves to index i, so i is not advanced here.
            aClients_.erase(aClients_.begin() + long(i));
        } else {
            ++i;
        }
    }
}

void CallMonitorServer::Refuse(int fd, const std::string& strWhy) {
    close(fd);
    // The flag is set even without a trace sink; only the first refusal in a row gets past this
    // line.
    if (std::exchange(bRefusing_, true) || !fTrace_) return;
    fTrace_("\n\n==> Anrufmonitor: weitere Verbindungen abgewiesen (" + strWhy + ")");
}

void CallMonitorServer::SendAll(const std::string& strLine) {
    for (size_t i = 0; i < aClients_.size();) {
        Client& c = aClients_[i];
        // One write per line while nothing waits; behind it otherwise.
        c.strPending += strLine;
        if (!Flush(c)) {
            close(c.fd);
            aClients_.erase(aClients_.begin() + long(i));
        } else {
            ++i;
        }
    }
}

std::string CallMonitorServer::Timestamp(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char sz[32];
    // tm_year counts from 1900, so 126 gives 26; the remainders keep each field to two digits.
    std::snprintf(sz, sizeof sz, "%02d.%02d.%02d %02d:%02d:%02d", tm.tm_mday % 100,
                  (tm.tm_mon + 1) % 100, tm.tm_year % 100, tm.tm_hour % 100, tm.tm_min % 100,
                  tm.tm_sec % 100);
    return sz;
}

namespace {

// A field as the protocol's lines may carry it: no separator, no line end,
// nothing outside printable ASCII.
std::string Field(const std::string& s) {
    std::string r;
    // "08;9\r\n1" becomes "0891"; spaces are dropped as well.
    for (unsigned char c : s)
        if (c > 0x20 && c < 0x7F && c != ';') r += char(c);
    return r;
}

}  // namespace

int CallMonitorServer::Ring(const std::string& strCaller, const std::string& strCalled,
                            std::time_t t) {
    // With 0 and 2 in use the new call gets 1.
    int nId = 0;
    while (aOpen_.count(nId)) ++nId;
    aOpen_.insert(nId);
    SendAll(Timestamp(t) + ";RING;" + std::to_string(nId) + ";" + Field(strCaller) + ";" +
            Field(strCalled) + ";ISDN;\r\n");
    return nId;
}

void CallMonitorServer::Disconnect(int nId, std::time_t t) {
    // A second end for the same id finds nothing to erase and sends nothing.
    if (!aOpen_.erase(nId)) return;
    SendAll(Timestamp(t) + ";DISCONNECT;" + std::to_string(nId) + ";0;\r\n");
}

}  // namespace desks
