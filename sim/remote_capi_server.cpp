// SPDX-License-Identifier: GPL-3.0-or-later
// The remote CAPI server of the exchange: libcapi20's framing
// (client to server "80 <LE16 n> <n bytes>", control replies "<type> <n>
// <n bytes>", messages "<type> <LE16 n> <n bytes>"), its control requests
// (register, release, get_profile) and the CAPI 2.0 messages, carried out
// by the exchange.
#include "sim/remote_capi_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capi/capi_coding.h"
#include "wire/frame_ops.h"

namespace sim {

namespace {

// The control functions at offset 11 of a control request.
enum : uint16_t { kCtlRegister = 0, kCtlRelease = 1, kCtlProfile = 2 };

// Queue length given to each registration, as the register request is not read for one. It is also
// the most messages Deliver takes for one application in a pass.
constexpr uint16_t kQueue = 64;

}  // namespace

// Keeps a reference to the exchange, which must outlive this object: the destructor still reports
// every open client to it.
RemoteCapiServer::RemoteCapiServer(Vermittlung& v, std::string strOwnNumber)
    : v_(v), strOwnNumber_(std::move(strOwnNumber)) {}

RemoteCapiServer::~RemoteCapiServer() {
    DropClients();
    if (fdListen_ >= 0) close(fdListen_);
}

bool RemoteCapiServer::Listen(const std::string& strAddr, uint16_t wPort, std::string* pstrError) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(wPort);
    // Accepts a dotted IPv4 address only, not a host name, and is checked before a socket is
    // opened.
    if (inet_pton(AF_INET, strAddr.c_str(), &sa.sin_addr) != 1) {
        *pstrError = "not an IPv4 address: " + strAddr;
        return false;
    }
    fdListen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int nOn = 1;
    // Lets a restarted exchange bind the port again while connections of the previous run are
    // still in TIME_WAIT.
    setsockopt(fdListen_, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    if (fdListen_ < 0 || bind(fdListen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(fdListen_, 16) != 0) {
        *pstrError = "cannot serve remote CAPI on " + strAddr + ":" + std::to_string(wPort) + ": " +
                     std::strerror(errno);
        return false;
    }
    return true;
}

// Handle finds the results by position: the listener first, then the clients in the order of
// aClients_. The list must therefore not change between this call and Handle.
void RemoteCapiServer::AddPollFds(std::vector<pollfd>& aPoll) const {
    aPoll.push_back({fdListen_, POLLIN, 0});
    for (const Client& c : aClients_) aPoll.push_back({c.fd, POLLIN, 0});
}

// With iFirst 3 the listener is entry 3 and client 0 is entry 4. Any event, also a hangup or an
// error, leads to Read, which notices the end of the stream and has the client closed.
void RemoteCapiServer::Handle(const std::vector<pollfd>& aPoll, size_t iFirst) {
    if (iFirst >= aPoll.size()) return;
    const size_t nClients = aClients_.size();
    // Clients are closed from the back, so the indexes before stay valid.
    for (size_t i = nClients; i-- > 0;) {
        const size_t iPoll = iFirst + 1 + i;
        if (iPoll >= aPoll.size() || !aPoll[iPoll].revents) continue;
        if (!Read(aClients_[i])) Close(i);
    }
    // Accepting comes last because a new client has no entry in aPoll yet.
    if (aPoll[iFirst].revents & POLLIN) Accept();
}

void RemoteCapiServer::Accept() {
    // The listener does not block, so this takes all waiting connections and ends when accept4 has
    // none left.
    for (;;) {
        int fd = accept4(fdListen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int nOn = 1;
        // Small frames go out at once; Nagle's algorithm could hold them back until earlier data
        // is acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
        Client c;
        c.fd = fd;
        // Counts up without reusing numbers, so a new connection does not inherit the number of a
        // closed one.
        c.nKlient = nNextClient_++;
        aClients_.push_back(std::move(c));
    }
}

// The exchange must hear of the client before the erase, which ends the life of c. Erasing also
// shifts the clients behind i, which is why callers go through the list from the back.
void RemoteCapiServer::Close(size_t i) {
    Client& c = aClients_[i];
    close(c.fd);
    v_.KlientWeg(c.nKlient);  // an end without release is a release
    aClients_.erase(aClients_.begin() + long(i));
}

void RemoteCapiServer::DropClients() {
    while (!aClients_.empty()) Close(aClients_.size() - 1);
}

bool RemoteCapiServer::Write(Client& c, const uint8_t* p, size_t n) {
    // One write per frame, as the client reads each frame with one recv;
    // frames are small, so a full socket means a client that stopped reading.
    size_t nDone = 0;
    // Each wait lasts at most 10 ms and there are 100 tries, so a client that stopped reading
    // holds the caller for about a second. False then makes the caller close the connection, as a
    // partly sent frame would leave the stream out of step.
    for (int nTries = 0; nDone < n && nTries < 100; ++nTries) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE
        // and by default end the process.
        ssize_t nRc = send(c.fd, p + nDone, n - nDone, MSG_NOSIGNAL);
        if (nRc > 0) {
            nDone += size_t(nRc);
        } else if (nRc < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd pf{c.fd, POLLOUT, 0};
            poll(&pf, 1, 10);
        } else {
            return false;
        }
    }
    return nDone == n;
}

// Empties the socket into aIn, then handles each complete frame in it. A frame that is cut off
// stays in the buffer until a later call brings the rest.
bool RemoteCapiServer::Read(Client& c) {
    uint8_t a[8192];
    for (;;) {
        ssize_t n = recv(c.fd, a, sizeof a, MSG_DONTWAIT);
        if (n > 0) {
            c.aIn.insert(c.aIn.end(), a, a + n);
            // Bounds what one client can pile up to 16384 bytes, counted before any frame is taken
            // out.
            if (c.aIn.size() > 4 * kMaxFrame) return false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;  // end of stream: the registrations go with it
    }
    size_t nPos = 0;
    while (c.aIn.size() - nPos >= 3) {
        const uint8_t* p = c.aIn.data() + nPos;
        if (p[0] != 0x80) return false;
        // The length excludes the 3 header bytes: "80 0A 00" announces 10 bytes, so 13 must be
        // there before the frame is handled. The minimum of 8 is the size of a CAPI message
        // header.
        const size_t nLen = capi::PeekWord(p + 1);
        if (nLen < 8 || nLen > kMaxFrame) return false;
        if (c.aIn.size() - nPos < 3 + nLen) break;
        const uint8_t* pMsg = p + 3;
        // The message has its own length, and what follows it in the frame is B3 data: a frame of
        // 150 bytes with a message of 22 carries 128 bytes of data.
        const size_t nMsg = capi::PeekWord(pMsg);
        if (nMsg < 8 || nMsg > nLen || nMsg > kMaxMsgLen) return false;
        if (!Frame(c, pMsg, nMsg, pMsg + nMsg, nLen - nMsg)) return false;
        nPos += 3 + nLen;
    }
    // Removed in one go after the loop, because the pointers given to Frame point into aIn.
    c.aIn.erase(c.aIn.begin(), c.aIn.begin() + long(nPos));
    return true;
}

// Handles a control request, whose function word at offset 11 selects the work. False closes the
// connection, which is also the answer to an unknown function or a request too short for its
// fields.
bool RemoteCapiServer::Control(Client& c, const uint8_t* p, size_t n) {
    capi::CodingReader r(p, n, 11);
    const uint16_t wFunction = r.GetWord();
    if (!r.bOk()) return false;
    switch (wFunction) {
        case kCtlRegister: {
            // Skips the byte at offset 13; the three words of the registration follow at 14, 16
            // and 18.
            r.GetByte();
            Vermittlung::AnmeldeDaten d;
            d.cVersion = 2;
            d.nQueue = kQueue;
            d.nLevel3 = r.GetWord();
            d.nSlots = r.GetWord();
            d.nDataLen = r.GetWord();
            if (!r.bOk()) return false;
            if (d.nDataLen > kMaxDataLen) d.nDataLen = kMaxDataLen;
            uint16_t wId = 0;
            uint16_t wInfo = v_.Register(c.nKlient, d, &wId);
            // Only a granted id is entered. This set decides later which messages Frame accepts
            // and which queues Deliver reads.
            if (wInfo == 0) c.setAppl.insert(wId);
            // Control replies have a single length byte after the type, unlike messages with two.
            // The 20 bytes behind it begin with their own length word, so q counts offsets as the
            // client sees them. The reply goes out for a refused registration too, with the reason
            // at offset 16.
            uint8_t a[2 + 20] = {0x80, 20};
            uint8_t* q = a + 2;
            capi::PokeWord(q, 20);
            capi::PokeWord(q + 2, wId);
            q[4] = 0x20;
            q[5] = 0x81;
            std::memcpy(q + 6, p + 6, 4);  // number and the control word
            q[10] = 9;
            capi::PokeWord(q + 16, wInfo ? wInfo : 0);
            return Write(c, a, sizeof a);
        }
        case kCtlRelease: {
            const uint16_t wId = capi::PeekWord(p + 2);
            // An id that this connection does not hold is left alone, so one client cannot release
            // another's registration.
            if (c.setAppl.erase(wId)) v_.Release(wId);
            return true;  // no reply
        }
        case kCtlProfile: {
            // The controller number is optional: a request shorter than 16 bytes counts as 0 and
            // learns only how many controllers there are.
            const uint16_t wController = n >= 16 ? capi::PeekWord(p + 14) : 0;
            uint8_t a[2 + 82] = {0x80, 82};
            uint8_t* q = a + 2;
            capi::PokeWord(q, 82);
            q[4] = 0x20;
            q[5] = 0x81;
            std::memcpy(q + 6, p + 6, 4);
            // The profile takes the last 64 bytes of the reply, 18 + 64 = 82. Fields not set below
            // stay zero.
            uint8_t* pProfile = q + 18;
            capi::PokeWord(pProfile, 1);  // one controller
            if (wController == 1) {
                capi::PokeWord(pProfile + 2, 2);         // B channels
                capi::PokeDword(pProfile + 4, 0x0001);   // internal controller
                capi::PokeDword(pProfile + 8, 0x0003);   // B1: HDLC, transparent
                capi::PokeDword(pProfile + 12, 0x0003);  // B2: X.75, transparent
                capi::PokeDword(pProfile + 16, 0x0001);  // B3: transparent
            }
            return Write(c, a, sizeof a);
        }
        default:
            return false;
    }
}

bool RemoteCapiServer::Frame(Client& c, const uint8_t* p, size_t n, const uint8_t* pData,
                             size_t nData) {
    // Control requests come before the id check, because a client that wants to register has no id
    // yet.
    if (p[4] == 0x20 && p[5] == 0x80) return Control(c, p, n);
    const uint16_t wId = capi::PeekWord(p + 2);
    if (!c.setAppl.count(wId)) return true;  // not this client's: ignored
    // Only a DATA_B3 request may bring data; extra bytes behind any other message are not passed
    // on.
    const bool bDataReq = p[4] == 0x86 && p[5] == 0x80;
    v_.Put(c.nKlient, wId, p, n, bDataReq ? kDataPresent : kDataNone, pData, bDataReq ? nData : 0);
    return true;
}

// Goes from the back because Close removes the client at i. A failed write ends the work for that
// client only, and it is closed after its loops, when c is no longer used.
void RemoteCapiServer::Deliver() {
    for (size_t i = aClients_.size(); i-- > 0;) {
        Client& c = aClients_[i];
        bool bOk = true;
        // Loops over a copy, since an id may be erased from setAppl on the way.
        for (uint16_t wId : std::set<uint16_t>(c.setAppl)) {
            Vermittlung::Abholung ab;
            for (int n = 0; bOk && n < kQueue; ++n) {
                uint16_t wRc = v_.Get(c.nKlient, wId, ab);
                if (wRc == kInfoApplId) {
                    c.setAppl.erase(wId);  // released by someone else
                    break;
                }
                if (wRc != 0) break;
                // A call without EAZ rings at the own number: a router names
                // it as the called number.
                if (ab.aMsg.size() >= 15 && ab.aMsg[4] == 0x02 && ab.aMsg[5] == 0x82 &&
                    ab.aMsg[14] == 0 && !strOwnNumber_.empty() && strOwnNumber_.size() < 32) {
                    // Offset 14 of a CONNECT indication, after the 8-byte header, the PLCI and the
                    // CIP value, is the length of the called number. For 12345 the zero there
                    // gives way to 06 81 and five digits, so the message grows by 6 bytes and its
                    // length word has to be set again.
                    std::vector<uint8_t> aCalled{uint8_t(strOwnNumber_.size() + 1), 0x81};
                    aCalled.insert(aCalled.end(), strOwnNumber_.begin(), strOwnNumber_.end());
                    ab.aMsg.erase(ab.aMsg.begin() + 14);
                    ab.aMsg.insert(ab.aMsg.begin() + 14, aCalled.begin(), aCalled.end());
                    capi::PokeWord(ab.aMsg.data(), uint16_t(ab.aMsg.size()));
                }
                const size_t nLen = ab.aMsg.size() + ab.aData.size();
                // The message has already been taken from the queue, so one that does not fit is
                // dropped and not tried again.
                if (ab.aMsg.size() < 8 || nLen > kMaxFrame) continue;
                std::vector<uint8_t> a{0x80, uint8_t(nLen), uint8_t(nLen >> 8)};
                a.insert(a.end(), ab.aMsg.begin(), ab.aMsg.end());
                a.insert(a.end(), ab.aData.begin(), ab.aData.end());
                bOk = Write(c, a.data(), a.size());
            }
        }
        if (!bOk) Close(i);
    }
}

}  // namespace sim
