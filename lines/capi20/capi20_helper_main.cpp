// SPDX-License-Identifier: GPL-2.0-or-later
// rufwacht-capi20: runs Debian's libcapi20 for the capi20 driver in a
// process of its own, because the library can abort, block, raise SIGPIPE
// or end its process. It reads the driver's frames on descriptor 3, carries
// them out with libcapi20, and sends every message libcapi20 delivers. With
// a host, its HOME is a folder of its own with the only .capi20rc libcapi20
// reads, so the host the driver names wins over a user's or the system's
// file; without one, libcapi20's own configuration decides.
#include <capi20.h>
#include <ftw.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "capi/capi_coding.h"
#include "lines/capi20/helper_protocol.h"
#include "wire/frame_channel.h"
#include "wire/frame_writer.h"

namespace {

using lines::kHelperFd;

// The bytes libcapi20's router module reads from every message handed to
// capi20_put_message, whatever the message's length.
constexpr size_t kPutReadLen = 2173;

std::string g_strHome;

int RemoveEntry(const char* psz, const struct stat*, int, struct FTW*) {
    return remove(psz);
}

void RemoveHome() {
    if (!g_strHome.empty()) nftw(g_strHome.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
}

// A HOME of its own whose .capi20rc names the router (every line ends in a
// newline: libcapi20 cuts each line's last character).
bool MakeHome(const std::string& strHost, uint16_t wPort) {
    const char* pszTmp = getenv("TMPDIR");
    std::string strTemplate =
        std::string(pszTmp && *pszTmp ? pszTmp : "/tmp") + "/rufwacht-capi20.XXXXXX";
    std::vector<char> a(strTemplate.begin(), strTemplate.end());
    a.push_back(0);
    if (!mkdtemp(a.data())) return false;
    g_strHome = a.data();
    setenv("HOME", g_strHome.c_str(), 1);
    const std::string strRc =
        "TRACELEVEL 0\nREMOTE fritzbox " + strHost + " " + std::to_string(wPort) + "\n";
    std::string strFile = g_strHome + "/.capi20rc";
    FILE* f = fopen(strFile.c_str(), "w");
    if (!f) return false;
    fputs(strRc.c_str(), f);
    return fclose(f) == 0;
}

struct Helper {
    wire::FrameChannel channel{kHelperFd};
    std::map<unsigned, bool> apps;  // libcapi20's application ids
    std::vector<uint8_t> aOut = std::vector<uint8_t>(lines::kMaxB3DataLen + 64);

    void Send(const wire::FrameWriter& f) {
        if (f.bOk() && !channel.Send(f.Data(), f.Size(), 5000)) Quit();
    }
    [[noreturn]] void Quit() {
        for (auto& [w, b] : apps) capi20_release(w);
        RemoveHome();
        _exit(0);
    }
    void Lost(const std::string& strReason) {
        wire::FrameWriter f(lines::kHelperLost, 0);
        f.Text(strReason);
        Send(f);
        Quit();
    }

    void Start(capi::CodingReader& r, const uint8_t* pFrame) {
        wire::FrameBlock host = wire::ReadBlock(r, pFrame);
        uint16_t wPort = r.GetWord();
        std::string strHost(reinterpret_cast<const char*>(host.pData), host.nLen);
        wire::FrameWriter f(lines::kHelperStarted, 0);
        if (!r.bOk() ||
            (!strHost.empty() && !MakeHome(strHost, wPort ? wPort : lines::kRemoteCapiPort))) {
            f.Word(0x1009);
            f.Word(0);
            Send(f);
            return;
        }
        if (!strHost.empty()) {
            // Also set directly, for a library that reads no file.
            capi20ext_set_driver(const_cast<char*>("fritzbox"));
            capi20ext_set_host(const_cast<char*>(strHost.c_str()));
            capi20ext_set_port(wPort ? wPort : lines::kRemoteCapiPort);
        }
        capi20ext_set_tracelevel(0);
        unsigned nInfo = capi20_isinstalled();
        capi20ext_set_tracelevel(0);
        uint16_t wControllers = 0;
        if (nInfo == 0) {
            unsigned char aProfile[64] = {};
            nInfo = capi20_get_profile(0, aProfile);
            wControllers = capi::PeekWord(aProfile);
        }
        f.Word(uint16_t(nInfo));
        f.Word(wControllers);
        Send(f);
    }

    void Register(capi::CodingReader& r) {
        uint16_t wLocal = r.GetWord();
        uint16_t nLevel3 = r.GetWord();
        uint16_t nBlocks = r.GetWord();
        uint16_t nLen = r.GetWord();
        if (nLen > lines::kMaxB3DataLen) nLen = lines::kMaxB3DataLen;
        unsigned wAppl = 0;
        unsigned nInfo = r.bOk() ? capi20_register(nLevel3 ? nLevel3 : 1, nBlocks ? nBlocks : 1,
                                                   nLen ? nLen : 128, &wAppl)
                                 : 0x1001;
        if (nInfo == 0) apps[wAppl] = true;
        wire::FrameWriter f(lines::kHelperRegistered, 0);
        f.Word(wLocal);
        f.Word(uint16_t(nInfo));
        f.Word(uint16_t(wAppl));
        Send(f);
    }

    void Put(capi::CodingReader& r, const uint8_t* pFrame) {
        uint16_t wAppl = r.GetWord();
        wire::FrameBlock msg = wire::ReadBlock(r, pFrame);
        wire::FrameBlock data = wire::ReadBlock(r, pFrame);
        if (!r.bOk() || msg.nLen < 8 || msg.nLen > 180 || !apps.count(wAppl)) return;
        // libcapi20's router module copies kPutReadLen bytes from the
        // message's pointer whatever its length: the message lies at the
        // front of a zero-filled buffer that long.
        std::vector<uint8_t> aMsg(kPutReadLen, 0);
        std::memcpy(aMsg.data(), msg.pData, msg.nLen);
        capi::PokeWord(aMsg.data() + 2, wAppl);
        static std::vector<uint8_t> s_aData(lines::kMaxB3DataLen);
        if (aMsg[4] == 0x86 && aMsg[5] == 0x80 && msg.nLen >= 22) {
            // DATA_B3 REQ goes in its 64-bit form, the data in a buffer of
            // ours that stays untouched until the next request.
            size_t n = data.nLen > s_aData.size() ? s_aData.size() : data.nLen;
            if (n) std::memcpy(s_aData.data(), data.pData, n);
            std::fill(aMsg.begin() + 22, aMsg.end(), 0);
            capi::PokeWord(aMsg.data(), 30);
            capi::PokeDword(aMsg.data() + 12, 0);
            capi::PokeWord(aMsg.data() + 16, uint16_t(n));
            const uint64_t q = uint64_t(uintptr_t(s_aData.data()));
            capi::PokeDword(aMsg.data() + 22, uint32_t(q));
            capi::PokeDword(aMsg.data() + 26, uint32_t(q >> 32));
        }
        unsigned nInfo = capi20_put_message(wAppl, aMsg.data());
        if (nInfo != 0) {
            wire::FrameWriter f(lines::kHelperPutFailed, 0);
            f.Word(wAppl);
            f.Word(uint16_t(nInfo));
            f.Byte(aMsg[4]);
            Send(f);
            if (nInfo == 0x1108 || nInfo == 0x1101) Lost("Verbindung zur CAPI verloren");
        }
    }

    // The messages that wait, fetched only when libcapi20 says one waits,
    // so that get_message never blocks on an empty queue.
    void Fetch(unsigned wAppl) {
        for (int i = 0; i < 64; ++i) {
            struct timeval tv {};
            if (capi20_waitformessage(wAppl, &tv) != 0) return;
            unsigned char* pMsg = nullptr;
            unsigned nInfo = capi20_get_message(wAppl, &pMsg);
            if (nInfo == 0x1104 || nInfo == 0x1108 || nInfo == 0x1101) {
                // A queue said to hold a message that then is empty: the
                // connection has closed.
                int fd = capi20_fileno(wAppl);
                char c;
                if (fd < 0 || recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0 || nInfo != 0x1104)
                    Lost("Verbindung zur CAPI geschlossen");
                return;
            }
            if (nInfo != 0 || !pMsg) return;
            uint16_t wLen = capi::PeekWord(pMsg);
            if (wLen < 8 || wLen > 180) continue;
            wire::FrameWriter f(lines::kHelperMessage, 0);
            f.Word(uint16_t(wAppl));
            f.Block(pMsg, wLen);
            if (pMsg[4] == 0x86 && pMsg[5] == 0x82 && wLen >= 30) {
                uint16_t nData = capi::PeekWord(pMsg + 16);
                uint64_t q =
                    capi::PeekDword(pMsg + 22) | (uint64_t(capi::PeekDword(pMsg + 26)) << 32);
                if (nData > lines::kMaxB3DataLen || q == 0) nData = 0;
                f.Block(reinterpret_cast<const void*>(uintptr_t(q)), nData);
            } else {
                f.Block(nullptr, 0);
            }
            Send(f);
        }
    }

    void Run() {
        std::vector<uint8_t> aFrame;
        for (;;) {
            std::vector<pollfd> aPoll{{kHelperFd, POLLIN, 0}};
            for (auto& [w, b] : apps) {
                int fd = capi20_fileno(w);
                if (fd >= 0) aPoll.push_back({fd, POLLIN, 0});
            }
            poll(aPoll.data(), aPoll.size(), 20);
            while (true) {
                int nRc = channel.Receive(aFrame, 0);
                if (nRc < 0) Quit();  // the driver has gone
                if (nRc == 0) break;
                capi::CodingReader r(aFrame.data(), aFrame.size());
                const uint8_t cOp = r.GetByte();
                r.GetDword();
                switch (cOp) {
                    case lines::kHelperStart:
                        Start(r, aFrame.data());
                        break;
                    case lines::kHelperRegister:
                        Register(r);
                        break;
                    case lines::kHelperRelease: {
                        uint16_t w = r.GetWord();
                        if (r.bOk() && apps.erase(w)) capi20_release(w);
                        break;
                    }
                    case lines::kHelperPut:
                        Put(r, aFrame.data());
                        break;
                    default:
                        break;
                }
            }
            std::vector<unsigned> aApps;
            for (auto& [w, b] : apps) aApps.push_back(w);
            for (unsigned w : aApps) Fetch(w);
        }
    }
};

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    Helper h;
    h.Run();
}
