// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers for the real lines' drivers: a scripted router that speaks
// the call monitor protocol on 127.0.0.1, an application that registers,
// listens and fetches through a driver's CAPI 1.1 entries, and waiting for
// a condition.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "capi/capi_abi.h"
#include "testing/free_port.h"

namespace line_test {

// Waits up to nSeconds for fn to hold.
inline bool WaitFor(const std::function<bool()>& fn, int nSeconds = 15) {
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!fn()) {
        if (std::chrono::steady_clock::now() > tEnd) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline int Loopback(uint16_t wPort, sockaddr_in* pSa) {
    *pSa = sockaddr_in{};
    pSa->sin_family = AF_INET;
    pSa->sin_port = htons(wPort);
    pSa->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

// A port on 127.0.0.1 where nothing listens (for now).
inline uint16_t ClosedPort() {
    return test_port::FreeLoopbackPort();
}

// The router's side: a listener on 127.0.0.1 and the one client it took.
class FakeRouter {
public:
    explicit FakeRouter(uint16_t wPort = 0, int nBacklog = 4) {
        sockaddr_in sa;
        fdListen_ = Loopback(wPort, &sa);
        int nOn = 1;
        setsockopt(fdListen_, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
        socklen_t n = sizeof sa;
        if (bind(fdListen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            listen(fdListen_, nBacklog) != 0)
            std::perror("fake router");
        getsockname(fdListen_, reinterpret_cast<sockaddr*>(&sa), &n);
        wPort_ = ntohs(sa.sin_port);
    }
    ~FakeRouter() {
        CloseClient();
        if (fdListen_ >= 0) close(fdListen_);
    }
    FakeRouter(const FakeRouter&) = delete;
    FakeRouter& operator=(const FakeRouter&) = delete;

    uint16_t Port() const { return wPort_; }
    std::string Target() const { return "127.0.0.1:" + std::to_string(wPort_); }

    // Waits for the driver to connect.
    bool Accept(int nSeconds = 15) {
        pollfd p{fdListen_, POLLIN, 0};
        if (poll(&p, 1, nSeconds * 1000) != 1) return false;
        CloseClient();
        fdClient_ = accept4(fdListen_, nullptr, nullptr, SOCK_CLOEXEC);
        int nOn = 1;
        setsockopt(fdClient_, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
        return fdClient_ >= 0;
    }
    // One write of the bytes.
    bool Send(std::string_view s) {
        return fdClient_ >= 0 &&
               send(fdClient_, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }
    void CloseClient() {
        if (fdClient_ >= 0) close(fdClient_);
        fdClient_ = -1;
    }

private:
    int fdListen_ = -1;
    int fdClient_ = -1;
    uint16_t wPort_ = 0;
};

// Fills the listener's queue (a backlog of 0) with connects that are never
// accepted, so that a further SYN gets no answer; the caller closes them.
inline std::vector<int> FillQueue(const FakeRouter& router) {
    std::vector<int> aFill;
    for (int i = 0; i < 3; ++i) {
        sockaddr_in sa;
        int fd = line_test::Loopback(router.Port(), &sa);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        aFill.push_back(fd);
    }
    return aFill;
}

// A record as the router writes it, with today's date.
inline std::string Record(const std::string& strRest) {
    return "20.12.26 10:15:00;" + strRest + "\r\n";
}

struct CapiEntries {
    std::function<uint16_t(void*, uint16_t, uint16_t, uint16_t, uint16_t)> fnRegister;
    std::function<uint16_t(uint16_t)> fnRelease;
    std::function<uint16_t(uint16_t, void*)> fnPut;
    std::function<uint16_t(uint16_t, void**)> fnGet;
};

inline std::string Hex(const std::vector<uint8_t>& a) {
    std::string s;
    char b[4];
    for (uint8_t c : a) {
        std::snprintf(b, sizeof b, s.empty() ? "%02x" : " %02x", c);
        s += b;
    }
    return s;
}

// One registration of the program's kind, with its register buffer.
class CapiApp {
public:
    static constexpr uint16_t kMessages = 16;

    explicit CapiApp(CapiEntries e) : e_(std::move(e)), aBuffer_(kMessages * 180 + 128) {
        pBuf_ = aBuffer_.data();
        wApplId = e_.fnRegister(pBuf_, kMessages, 1, 1, 128);
    }
    // With a register buffer the test gives (in low memory, for the 32-bit
    // data pointers of B3 data), of kMessages * 180 + 2 * 128 bytes.
    CapiApp(CapiEntries e, uint8_t* pBuffer) : e_(std::move(e)), pBuf_(pBuffer) {
        nBuf_ = kMessages * 180 + 2 * 128;
        wApplId = e_.fnRegister(pBuf_, kMessages, 1, 2, 128);
    }
    ~CapiApp() {
        if (wApplId) e_.fnRelease(wApplId);
    }

    uint16_t Put(std::vector<uint8_t> a) {
        a[0] = uint8_t(a.size());
        a[1] = 0;
        a[2] = uint8_t(wApplId);
        a[3] = uint8_t(wApplId >> 8);
        return e_.fnPut(wApplId, a.data());
    }
    // LISTEN REQ with the masks; the confirmation is fetched and its info
    // returned.
    uint16_t Listen(uint16_t wEAZMask, uint16_t wSIMask = 0x00A2, uint8_t cController = 0) {
        Put({0, 0, 0, 0, 0x05, 0x00, 0, 0, cController, 0x3F, 0, 0, 0, uint8_t(wEAZMask),
             uint8_t(wEAZMask >> 8), uint8_t(wSIMask), uint8_t(wSIMask >> 8)});
        std::vector<uint8_t> a = Next();
        return a.size() >= 11 ? uint16_t(a[9] | (a[10] << 8)) : 0xFFFF;
    }
    // The next message, waited for; empty when none comes. The message is
    // checked to lie in the register buffer.
    std::vector<uint8_t> Next(int nSeconds = 15) {
        std::vector<uint8_t> a;
        WaitFor(
            [&] {
                void* p = nullptr;
                if (e_.fnGet(wApplId, &p) != 0) return false;
                const uint8_t* pMsg = static_cast<const uint8_t*>(p);
                if (pMsg < pBuf_ ||
                    pMsg + 180 > pBuf_ + (aBuffer_.empty() ? nBuf_ : aBuffer_.size()))
                    return true;  // outside: reported as an empty message
                a.assign(pMsg, pMsg + (pMsg[0] | (pMsg[1] << 8)));
                return true;
            },
            nSeconds);
        return a;
    }
    uint16_t Get(void** pp) { return e_.fnGet(wApplId, pp); }

    uint16_t wApplId = 0;

private:
    CapiEntries e_;
    std::vector<uint8_t> aBuffer_;
    uint8_t* pBuf_ = nullptr;
    size_t nBuf_ = 0;
};

// The fields of a CONNECT IND in CAPI 1.1 layout.
struct ConnectInd {
    bool bOk = false;
    uint16_t wPLCI = 0;
    uint8_t cSI = 0;
    uint8_t cEAZ = 0;
    bool bNumber = false;
    uint8_t cType = 0;
    std::string strDigits;
};

inline ConnectInd ReadConnectInd(const std::vector<uint8_t>& a) {
    ConnectInd c;
    if (a.size() < 15 || a[4] != 0x02 || a[5] != 0x02) return c;
    c.wPLCI = uint16_t(a[8] | (a[9] << 8));
    c.cSI = a[11];
    c.cEAZ = a[13];
    const size_t nLen = a[14];
    if (15 + nLen != a.size()) return c;
    c.bOk = true;
    if (nLen > 0) {
        c.bNumber = true;
        c.cType = a[15];
        c.strDigits.assign(a.begin() + 16, a.end());
    }
    return c;
}

// DISCONNECT IND: its PLCI and reason, or 0xFFFF when it is none.
inline uint32_t DisconnectInd(const std::vector<uint8_t>& a) {
    if (a.size() != 12 || a[4] != 0x04 || a[5] != 0x02) return 0xFFFFFFFF;
    return uint32_t(a[8] | (a[9] << 8)) << 16 | uint32_t(a[10] | (a[11] << 8));
}

}  // namespace line_test
