// SPDX-License-Identifier: GPL-3.0-or-later
// The router's call monitor: connecting, reading, and turning lines into
// calls.
#include "lines/callmonitor/call_monitor_connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "lines/callmonitor/line_splitter.h"
#include "lines/line_driver/line_texts.h"

namespace lines {

namespace {

// UTF-8 of the settings to the Windows-1252 of the program's texts (the
// Latin-1 range; anything else becomes '?').
std::string ToWindows1252(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = uint8_t(s[i]);
        if (c < 0x80) {
            r += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size() &&
                   (uint8_t(s[i + 1]) & 0xC0) == 0x80) {
            // C2 gives 80 to BF and C3 gives C0 to FF. For example, C3 BC (u umlaut) becomes (3 <<
            // 6) | 3C = FC.
            r += char(((c & 0x03) << 6) | (uint8_t(s[i + 1]) & 0x3F));
            ++i;
        } else if ((c & 0xC0) != 0x80) {
            // Written for a lead byte only; stray continuation bytes are dropped. A three-byte
            // character such as E2 82 AC therefore becomes a single '?'.
            r += '?';
        }
    }
    return r;
}

}  // namespace

CallMonitorConnection::CallMonitorConnection(std::unique_ptr<Resolver> pResolver)
    : pResolver_(std::move(pResolver)) {}

bool CallMonitorConnection::bKnowsKey(const std::string& strKey) const {
    return strKey == "host" || strKey == "port";
}

uint16_t CallMonitorConnection::Port(const LineSettings& s) {
    auto it = s.find("port");
    if (it == s.end() || it->second.empty()) return kDefaultPort;
    const std::string& str = it->second;
    // At most five digits reach std::stoul, so it can neither throw nor overflow. 99999 still gets
    // through here and is refused by the range check below.
    if (str.size() > 5 || str.find_first_not_of("0123456789") != std::string::npos) return 0;
    unsigned long n = std::stoul(str);
    return n > 0 && n <= 65535 ? uint16_t(n) : 0;
}

// An empty result means that the settings are complete. The host is checked first, so when both
// are wrong only the host is reported.
std::string CallMonitorConnection::Missing(const LineSettings& s) const {
    auto it = s.find("host");
    if (it == s.end() || it->second.empty()) return "kein Router angegeben";
    // Port() returns 0 only when the key is present and not empty, so at() cannot throw here.
    if (Port(s) == 0) return "Port " + ToWindows1252(s.at("port")) + " ist ung\xFCltig";
    return "";
}

std::string CallMonitorConnection::Target(const LineSettings& s) const {
    auto it = s.find("host");
    std::string strHost = it == s.end() ? "" : ToWindows1252(it->second);
    return strHost + ":" + std::to_string(Port(s));
}

// Tries the resolved addresses in order and returns the first socket that connects, which the
// caller must close. When all of them fail, the reason of the last one stands. After a success
// *pstrReason may still hold the failure of an earlier address, so it counts only together with
// -1.
int CallMonitorConnection::Connect(const std::string& strHost, uint16_t wPort,
                                   const StopSignal& stop, std::string* pstrReason) {
    std::vector<sockaddr_storage> aAddrs;
    switch (pResolver_->Resolve(strHost, wPort, aAddrs, stop)) {
        case Resolver::Result::Ok:
            break;
        case Resolver::Result::NotFound:
            *pstrReason = "Name nicht gefunden";
            return -1;
        case Resolver::Result::Failed:
            *pstrReason = "Namensaufl\xF6sung fehlgeschlagen";
            return -1;
        case Resolver::Result::Stopped:
            *pstrReason = "angehalten";
            return -1;
    }
    for (const sockaddr_storage& ss : aAddrs) {
        // Non-blocking, so that the wait for the connection can also watch the stop signal and has
        // its own timeout.
        int fd = socket(ss.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            *pstrReason = ErrnoReason(errno);
            continue;
        }
        const socklen_t nLen =
            ss.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        int nRc = connect(fd, reinterpret_cast<const sockaddr*>(&ss), nLen);
        if (nRc != 0 && errno == EINPROGRESS) {
            // The timeout holds for each address: three silent ones take up to 15 s. An
            // interrupted poll starts the full wait again.
            pollfd aPoll[2] = {{fd, POLLOUT, 0}, {stop.Fd(), POLLIN, 0}};
            do {
                nRc = poll(aPoll, 2, kConnectTimeoutMs);
            } while (nRc < 0 && errno == EINTR);
            // Looked at before the outcome, so a stop wins even when the connection was made in
            // the same poll, and no further address is tried.
            if (aPoll[1].revents & POLLIN) {
                close(fd);
                *pstrReason = "angehalten";
                return -1;
            }
            if (nRc == 0) {
                close(fd);
                *pstrReason = "keine Antwort in 5 s";
                continue;
            }
            int nErr = 0;
            socklen_t nErrLen = sizeof nErr;
            // POLLOUT only says that the attempt has ended; SO_ERROR says how. The result goes
            // into errno so that the check below treats it like an immediate failure of connect().
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &nErr, &nErrLen);
            nRc = nErr ? -1 : 0;
            errno = nErr;
        }
        if (nRc != 0) {
            *pstrReason = ErrnoReason(errno);
            // Closed only after the reason was taken, because close() may change errno.
            close(fd);
            continue;
        }
        // An idle connection to a router dies without notice otherwise.
        int nOn = 1, nIdle = 60, nIntvl = 15, nCount = 4;
        // After 60 s of silence a probe goes out every 15 s, and four without an answer end the
        // connection. A vanished router is thus noticed after about 60 + 4 * 15 = 120 s, as an
        // error in Run.
        setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &nOn, sizeof nOn);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &nIdle, sizeof nIdle);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &nIntvl, sizeof nIntvl);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &nCount, sizeof nCount);
        return fd;
    }
    return -1;
}

void CallMonitorConnection::HandleLine(std::string_view strLine, LineEvents& ev,
                                       std::set<uint32_t>& aQuiet, const char* pszName) {
    if (strLine.empty()) return;
    const std::string strPrefix = std::string("\n\n==> ") + pszName + ": ";
    CallMonitorRecord r = ParseCallMonitorLine(strLine);
    using Kind = CallMonitorRecord::Kind;
    // aQuiet holds the ids whose later lines are expected and need no trace. With RING, CONNECT,
    // DISCONNECT for id 0, CONNECT ends the call and puts 0 into the set; DISCONNECT then finds no
    // call to end, but takes 0 out and stays silent.
    switch (r.kind) {
        case Kind::Invalid:
            ev.Trace(strPrefix +
                     "Zeile \xFC"
                     "bergangen (" +
                     r.strWhy + "): " + Shown(strLine));
            break;
        case Kind::Ring:
            // A RING starts its id afresh. An entry left by an earlier call whose DISCONNECT never
            // came would otherwise suppress the trace of an unexpected CONNECT.
            aQuiet.erase(r.nId);
            ev.OfferCall(r.nId, r.strCaller, r.strCalled);
            break;
        case Kind::Call:
            aQuiet.insert(r.nId);  // outgoing: its CONNECT and DISCONNECT say nothing
            break;
        case Kind::Connect:
            if (ev.EndCall(r.nId))
                aQuiet.insert(r.nId);  // answered elsewhere: its DISCONNECT follows
            else if (!aQuiet.count(r.nId))
                ev.Trace(strPrefix + "CONNECT f\xFCr unbekannte Verbindung " +
                         std::to_string(r.nId) +
                         " \xFC"
                         "bergangen");
            break;
        case Kind::Disconnect:
            if (!ev.EndCall(r.nId) && !aQuiet.erase(r.nId))
                ev.Trace(strPrefix + "DISCONNECT f\xFCr unbekannte Verbindung " +
                         std::to_string(r.nId) +
                         " \xFC"
                         "bergangen");
            // Needed when EndCall returned true, because the condition above then skips its own
            // erase. Erasing an absent id does nothing.
            aQuiet.erase(r.nId);
            break;
    }
}

// Serves one connection and returns the reason for its end; it does not reconnect. The quiet ids
// are local, so nothing about old calls carries over to the next connection.
std::string CallMonitorConnection::Run(const LineSettings& s, LineEvents& ev,
                                       const StopSignal& stop) {
    std::string strReason;
    const std::string strHost = s.count("host") ? s.at("host") : "";
    int fd = Connect(strHost, Port(s), stop, &strReason);
    if (fd < 0) return strReason;
    ev.Connected();
    std::set<uint32_t> aQuiet;
    // One splitter serves the whole connection, since a read may end in the middle of a line and
    // the next one bring the rest.
    LineSplitter splitter(
        [&](std::string_view strLine) { HandleLine(strLine, ev, aQuiet, Name()); },
        [&] {
            ev.Trace(std::string("\n\n==> ") + Name() +
                     ": Zeile \xFC"
                     "ber " +
                     std::to_string(LineSplitter::kMaxLine) + " Bytes verworfen");
        });
    char a[4096];
    for (;;) {
        // While the program's backlog is full the socket is not read: the
        // router's lines wait in TCP, and nothing is dropped.
        const bool bHold = ev.bHoldBack();
        // Without a hold the wait has no time limit, and the stop signal is what wakes an idle
        // line. With a hold it ends after 20 ms, so that bHoldBack() is asked again.
        pollfd aPoll[2] = {{fd, short(bHold ? 0 : POLLIN), 0}, {stop.Fd(), POLLIN, 0}};
        int nRc = poll(aPoll, 2, bHold ? kHoldBackPollMs : -1);
        if (nRc < 0 && errno == EINTR) continue;
        if (nRc < 0 || (aPoll[1].revents & POLLIN)) {
            strReason = "angehalten";
            break;
        }
        // poll reports POLLHUP and POLLERR even when no events are requested, so a connection that
        // breaks during a hold still goes on to read().
        if (bHold && !(aPoll[0].revents & (POLLHUP | POLLERR))) continue;
        ssize_t n = read(fd, a, sizeof a);
        if (n == 0) {
            strReason = "Verbindung vom Router beendet";
            break;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            strReason = ErrnoReason(errno);
            break;
        }
        splitter.Feed(a, size_t(n));
    }
    // Every way out of the loop is a break, so the socket is closed here in all cases.
    close(fd);
    return strReason;
}

}  // namespace lines
