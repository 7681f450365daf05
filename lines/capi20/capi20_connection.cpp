// The libcapi20 line's connection: the helper process, the registrations
// and listens made again after each reconnect, and the translation between
// the program's CAPI 1.1 and libcapi20's CAPI 2.0.
#include "lines/capi20/capi20_connection.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "capi/capi_coding.h"
#include "lines/capi20/helper_protocol.h"
#include "lines/line_driver/capi_face.h"
#include "sim/format_capi11.h"
#include "sim/sim_auftrag.h"
#include "sim/sim_rahmen.h"

extern char** environ;

namespace lines {

namespace {

const sim::FormatCapi11 kFormat11;

std::string Hex(uint16_t w) {
    char a[8];
    std::snprintf(a, sizeof a, "0x%04X", unsigned(w));
    return a;
}

uint16_t Port(const LineSettings& s) {
    auto it = s.find("port");
    if (it == s.end() || it->second.empty()) return kRemoteCapiPort;
    long n = std::strtol(it->second.c_str(), nullptr, 10);
    return n > 0 && n < 65536 ? uint16_t(n) : kRemoteCapiPort;
}

std::string Host(const LineSettings& s) {
    auto it = s.find("host");
    return it == s.end() ? std::string() : it->second;
}

// A host goes into a line of the helper's .capi20rc: blanks or control
// characters would end it or add lines of their own.
bool bHostUsable(const std::string& strHost) {
    for (unsigned char c : strHost)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool bShmUsable() {
    struct stat st {};
    return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0;
}

}  // namespace

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

Capi20Connection::Capi20Connection(Capi20Face& face, std::string strHelper)
    : face_(face), strHelper_(std::move(strHelper)), nStaleCallMs_(CapiFace::kStaleCallMs) {
    // Shortened for tests only.
    if (const char* psz = std::getenv("RUFWACHT_CALL_TIMEOUT_SECONDS")) {
        const long n = std::atol(psz);
        if (n > 0) nStaleCallMs_ = int64_t(n) * 1000;
    }
}

void Capi20Connection::EndStaleCalls(LineEvents& ev) {
    const int64_t nNow = NowMs();
    for (auto& [w, c] : mapCall_) {
        if (c.bOwn || c.bEnded || nNow - c.nNewsMs < nStaleCallMs_) continue;
        bool bB3 = false;
        for (const auto& [wN, n] : mapNcci_) bB3 = bB3 || n.wPLCI == w;
        if (bB3) continue;  // a connection that carries data is no ringing call
        ev.Trace("\n\n==> CAPI 2.0: Anruf " + std::to_string(w) +
                 " zu lange ohne Nachricht, als beendet gemeldet");
        sim::Meldung m;
        m.cBefehl = sim::kCmdDisconnect;
        m.cSub = sim::kSubInd;
        m.wApplId = c.wAppl;
        m.wPLCI = w;
        m.wInfo = 0x3480;
        Deliver(c.wAppl, m);
        c.bEnded = true;
        c.bGivenUp = true;
    }
}

std::string Capi20Connection::Target(const LineSettings& s) const {
    const std::string strHost = Host(s);
    if (strHost.empty()) return "CAPI dieses PCs";
    return strHost + ":" + std::to_string(Port(s));
}

bool Capi20Connection::Spawn(std::string* pstrReason) {
    // libcapi20 ends its process before main when it cannot make its
    // table in /dev/shm: that is "not installed", asked before it starts.
    if (!bShmUsable()) {
        *pstrReason = "CAPI nicht installiert: /dev/shm fehlt";
        return false;
    }
    if (access(strHelper_.c_str(), X_OK) != 0) {
        *pstrReason = "CAPI nicht installiert: " + strHelper_ + " fehlt";
        return false;
    }
    int aFd[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, aFd) != 0) {
        *pstrReason = std::string("Hilfsprozess: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, aFd[1], kHelperFd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t sDefault;
    sigemptyset(&sDefault);
    sigaddset(&sDefault, SIGPIPE);
    sigaddset(&sDefault, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &sDefault);
    sigset_t sNone;
    sigemptyset(&sNone);
    posix_spawnattr_setsigmask(&attr, &sNone);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(strHelper_.c_str()), nullptr};
    pid_t pid = 0;
    int nRc = posix_spawn(&pid, strHelper_.c_str(), &fa, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(aFd[1]);
    if (nRc != 0) {
        close(aFd[0]);
        *pstrReason = std::string("Hilfsprozess: ") + std::strerror(nRc);
        return false;
    }
    pidHelper_ = pid;
    kanal_.Setze(aFd[0]);
    return true;
}

void Capi20Connection::Stop() {
    kanal_.Schliesse();  // the helper releases its registrations and ends
    if (pidHelper_ > 0) {
        int nStatus;
        bool bGone = false;
        // Up to a second to release its registrations in libcapi20's
        // table; a slow machine takes longer than a quick one.
        for (int i = 0; i < 200 && !bGone; ++i) {
            bGone = waitpid(pidHelper_, &nStatus, WNOHANG) == pidHelper_;
            if (!bGone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!bGone) {
            // A helper stuck inside libcapi20 (a connect without timeout).
            kill(pidHelper_, SIGKILL);
            waitpid(pidHelper_, &nStatus, 0);
        }
    }
    pidHelper_ = 0;
    mapAppl20_.clear();
    mapAppl11_.clear();
    mapWaiting_.clear();
    mapListenWait_.clear();
    aHeldCalls_.clear();
}

bool Capi20Connection::Send(const uint8_t* p, size_t n) {
    return kanal_.Sende(p, n, 1000);
}

void Capi20Connection::SendRegister(uint16_t wAppl) {
    auto regs = face_.Registrations();
    auto it = regs.find(wAppl);
    if (it == regs.end()) return;
    sim::SimRahmen f(kHelperRegister, 0);
    f.Word(wAppl);
    f.Word(it->second.nLevel3);
    f.Word(it->second.nDataBlocks);
    f.Word(it->second.nDataLen);
    mapAppl20_[wAppl] = 0;  // asked
    Send(f.Data(), f.Size());
}

void Capi20Connection::Put20(uint16_t wAppl, Message20 m, const std::vector<uint8_t>& aData) {
    auto it = mapAppl20_.find(wAppl);
    if (it == mapAppl20_.end() || it->second == 0) return;
    m.wApplId = it->second;
    uint8_t a[sim::kMaxMsgLen];
    size_t n = Capi20Translation::Write(m, a, sizeof a);
    if (n == 0) return;
    sim::SimRahmen f(kHelperPut, 0);
    f.Word(it->second);
    f.Block(a, n);
    f.Block(aData.data(), aData.size());
    Send(f.Data(), f.Size());
}

void Capi20Connection::SendListens(uint16_t wAppl, uint16_t wMsgNr, uint8_t cController,
                                   bool bSilent) {
    auto itL = mapListen_.find(wAppl);
    if (itL == mapListen_.end()) return;
    ListenWait& lw = mapListenWait_[wAppl];
    lw = ListenWait{int(nControllers_), 0, wMsgNr, cController, bSilent};
    // One LISTEN per controller; the program gets one LISTEN CONF.
    for (uint16_t c = 1; c <= nControllers_; ++c) {
        Message20 m;
        m.cCmd = k20Listen;
        m.cSub = k20Req;
        m.wMsgNr = wMsgNr;
        m.dwId = c;
        m.dwInfoMask = itL->second.dwInfoMask;
        m.dwCIPMask = Capi20Translation::CIPMask(itL->second.wSIMask);
        Put20(wAppl, m);
    }
}

void Capi20Connection::Deliver(uint16_t wAppl, const sim::Meldung& m,
                               const std::vector<uint8_t>& aData) {
    uint8_t a[sim::kMaxMsgLen];
    size_t n = kFormat11.Schreibe(m, a);
    if (n == 0) return;
    face_.Deliver(wAppl, std::vector<uint8_t>(a, a + n), aData);
}

void Capi20Connection::Confirm(uint16_t wAppl, uint8_t cCmd, uint16_t wMsgNr, uint16_t wId,
                               uint16_t wInfo, uint16_t wNCCI, uint16_t wBlock) {
    sim::Meldung m;
    m.cBefehl = cCmd;
    m.cSub = sim::kSubConf;
    m.wApplId = wAppl;
    m.wMsgNr = wMsgNr;
    m.wPLCI = wId;
    m.wNCCI = wNCCI ? wNCCI : wId;
    m.wInfo = wInfo;
    m.wBlock = wBlock;
    Deliver(wAppl, m);
}

uint16_t Capi20Connection::PLCI11(uint32_t dwPLCI, uint16_t wAppl, bool bOwn) {
    auto it = mapPLCI_.find(dwPLCI);
    if (it != mapPLCI_.end()) return it->second;
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        uint16_t w = wNextPLCI_++;
        if (wNextPLCI_ == 0) wNextPLCI_ = 1;
        if (w == 0 || mapCall_.count(w)) continue;
        Call c;
        c.wAppl = wAppl;
        c.dwPLCI = dwPLCI;
        c.bOwn = bOwn;
        c.nNewsMs = NowMs();
        mapCall_[w] = c;
        mapPLCI_[dwPLCI] = w;
        return w;
    }
    return 0;
}

uint16_t Capi20Connection::NCCI11(uint32_t dwNCCI, uint16_t wAppl) {
    auto it = mapNCCI_.find(dwNCCI);
    if (it != mapNCCI_.end()) return it->second;
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        uint16_t w = wNextNCCI_++;
        if (wNextNCCI_ == 0) wNextNCCI_ = 1;
        if (w == 0 || mapNcci_.count(w)) continue;
        auto itP = mapPLCI_.find(dwNCCI & 0xFFFF);
        mapNcci_[w] = Ncci{wAppl, dwNCCI, itP == mapPLCI_.end() ? uint16_t(0) : itP->second};
        mapNCCI_[dwNCCI] = w;
        return w;
    }
    return 0;
}

void Capi20Connection::Forget(uint16_t wAppl) {
    for (auto it = mapNcci_.begin(); it != mapNcci_.end();) {
        if (it->second.wAppl == wAppl) {
            mapNCCI_.erase(it->second.dwNCCI);
            it = mapNcci_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mapCall_.begin(); it != mapCall_.end();) {
        if (it->second.wAppl == wAppl) {
            mapPLCI_.erase(it->second.dwPLCI);
            it = mapCall_.erase(it);
        } else {
            ++it;
        }
    }
}

void Capi20Connection::EndCalls() {
    // The connection is gone, and with it every call: the program hears
    // the end of each one it holds.
    for (auto& [w, n] : mapNcci_) {
        sim::Meldung m;
        m.cBefehl = sim::kCmdDisconnectB3;
        m.cSub = sim::kSubInd;
        m.wApplId = n.wAppl;
        m.wNCCI = w;
        m.wInfo = 0x3301;
        Deliver(n.wAppl, m);
    }
    for (auto& [w, c] : mapCall_) {
        if (c.bOwn || c.bEnded) continue;
        sim::Meldung m;
        m.cBefehl = sim::kCmdDisconnect;
        m.cSub = sim::kSubInd;
        m.wApplId = c.wAppl;
        m.wPLCI = w;
        m.wInfo = 0x3480;
        Deliver(c.wAppl, m);
    }
    mapNcci_.clear();
    mapNCCI_.clear();
    mapCall_.clear();
    mapPLCI_.clear();
    mapHandle_.clear();
}

void Capi20Connection::DoWork(Capi20Face::Work& w, LineEvents& ev) {
    switch (w.kind) {
        case Capi20Face::Work::Kind::Register:
            if (!mapAppl20_.count(w.wApplId)) SendRegister(w.wApplId);
            break;
        case Capi20Face::Work::Kind::Release: {
            mapListen_.erase(w.wApplId);
            auto it = mapAppl20_.find(w.wApplId);
            if (it != mapAppl20_.end()) {
                if (it->second) {
                    sim::SimRahmen f(kHelperRelease, 0);
                    f.Word(it->second);
                    Send(f.Data(), f.Size());
                    mapAppl11_.erase(it->second);
                }
                mapAppl20_.erase(it);
            }
            mapWaiting_.erase(w.wApplId);
            mapListenWait_.erase(w.wApplId);
            Forget(w.wApplId);
            break;
        }
        case Capi20Face::Work::Kind::Put: {
            auto it = mapAppl20_.find(w.wApplId);
            if (it == mapAppl20_.end()) break;
            if (it->second == 0) {
                mapWaiting_[w.wApplId].push_back(std::move(w));
                break;
            }
            FromProgram(w.wApplId, w.aMsg, w.aData, ev);
            break;
        }
    }
}

void Capi20Connection::FromProgram(uint16_t wAppl, const std::vector<uint8_t>& aMsg,
                                   const std::vector<uint8_t>& aData, LineEvents& ev) {
    sim::Auftrag a;
    const uint16_t wRc = kFormat11.Lies(aMsg.data(), aMsg.size(), a);
    if (wRc) {
        ev.Trace("\n\n==> CAPI 2.0: Message nicht lesbar (" + Hex(wRc) + ")");
        return;
    }
    auto itCall = mapCall_.find(a.wId);
    Call* pCall = itCall != mapCall_.end() && itCall->second.wAppl == wAppl && !itCall->second.bOwn
                      ? &itCall->second
                      : nullptr;
    auto itN = mapNcci_.find(a.wId);
    Ncci* pNcci = itN != mapNcci_.end() && itN->second.wAppl == wAppl ? &itN->second : nullptr;
    Message20 m;
    m.wMsgNr = a.wMsgNr;
    m.cSub = a.cSub == sim::kSubReq ? k20Req : k20Resp;
    if (a.cSub == sim::kSubReq) {
        switch (a.cBefehl) {
            case sim::kCmdListen:
                mapListen_[wAppl] = Listen{a.dwInfoMask, a.wEAZMask, a.wSIMask};
                SendListens(wAppl, a.wMsgNr, uint8_t(a.dwController), false);
                return;
            case sim::kCmdConnect:
                m.cCmd = k20Connect;
                m.dwId = a.dwController + 1;  // 1.1 counts controllers from 0
                m.wCIP = Capi20Translation::CIP(a.cSI);
                m.nrCalled = a.nrGerufen;
                m.nrCalled.cTyp = a.nrGerufen.cTyp & 0x7F;
                if (!mapListenWait_.empty()) {
                    aHeldCalls_.push_back({wAppl, m});
                    return;
                }
                break;
            case sim::kCmdDisconnect:
                if (!pCall) return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, sim::kInfoPLCI);
                m.cCmd = k20Disconnect;
                m.dwId = pCall->dwPLCI;
                break;
            case sim::kCmdSelectB2:
            case sim::kCmdSelectB3:
                // CAPI 2.0 takes the B protocols with CONNECT RESP.
                if (!pCall) return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, sim::kInfoPLCI);
                if (a.cBefehl == sim::kCmdSelectB2)
                    pCall->cB2 = a.cB2;
                else
                    pCall->cB3 = a.cB3;
                return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, 0);
            case sim::kCmdListenB3:
            case sim::kCmdInfo:
                // CAPI 2.0 offers B3 connections and information elements
                // without asking.
                return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, pCall ? 0 : sim::kInfoPLCI);
            case sim::kCmdConnectB3:
                if (!pCall) return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, sim::kInfoPLCI);
                m.cCmd = k20ConnectB3;
                m.dwId = pCall->dwPLCI;
                break;
            case sim::kCmdDisconnectB3:
            case sim::kCmdResetB3:
            case sim::kCmdDataB3:
                if (!pNcci)
                    return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, sim::kInfoNCCI, a.wId,
                                   a.wBlock);
                m.cCmd = a.cBefehl == sim::kCmdDataB3    ? k20DataB3
                         : a.cBefehl == sim::kCmdResetB3 ? k20ResetB3
                                                         : k20DisconnectB3;
                m.dwId = pNcci->dwNCCI;
                if (a.cBefehl == sim::kCmdDataB3) {
                    m.wDataLen = uint16_t(aData.size());
                    m.wHandle = a.wBlock;
                    m.wFlags = a.wFlags;
                }
                break;
            default:
                return Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, 0x3203, 0, a.wBlock);
        }
        return Put20(wAppl, m, aData);
    }
    // Responses: to indications of calls this registration holds.
    switch (a.cBefehl) {
        case sim::kCmdConnect:
            if (!pCall) return;
            m.cCmd = k20Connect;
            m.dwId = pCall->dwPLCI;
            m.wInfo = Capi20Translation::Reject(a.wReject);
            if (m.wInfo == 0) Capi20Translation::BProtocol(pCall->cB2, pCall->cB3, m);
            break;
        case sim::kCmdConnectActive:
        case sim::kCmdInfo:
            if (!pCall) return;
            m.cCmd = a.cBefehl == sim::kCmdInfo ? k20Info : k20ConnectActive;
            m.dwId = pCall->dwPLCI;
            break;
        case sim::kCmdDisconnect: {
            if (!pCall) return;
            m.cCmd = k20Disconnect;
            m.dwId = pCall->dwPLCI;
            const bool bGivenUp = pCall->bGivenUp;
            mapPLCI_.erase(pCall->dwPLCI);
            mapCall_.erase(itCall);
            // The far end sent no DISCONNECT IND to answer; should its end
            // still come, the driver answers it itself.
            if (bGivenUp) return;
            break;
        }
        case sim::kCmdConnectB3:
        case sim::kCmdConnectB3Active:
        case sim::kCmdDisconnectB3:
        case sim::kCmdResetB3:
        case sim::kCmdDataB3:
            if (!pNcci) return;
            m.dwId = pNcci->dwNCCI;
            if (a.cBefehl == sim::kCmdConnectB3) {
                m.cCmd = k20ConnectB3;
                m.wInfo = a.wReject ? 2 : 0;
            } else if (a.cBefehl == sim::kCmdConnectB3Active) {
                m.cCmd = k20ConnectB3Active;
            } else if (a.cBefehl == sim::kCmdResetB3) {
                m.cCmd = k20ResetB3;
            } else if (a.cBefehl == sim::kCmdDataB3) {
                m.cCmd = k20DataB3;
                const uint32_t dwKey = (uint32_t(a.wId) << 8) | (a.wBlock & 0xFF);
                auto itH = mapHandle_.find(dwKey);
                if (itH == mapHandle_.end()) return;
                m.wHandle = itH->second;
                mapHandle_.erase(itH);
            } else {
                m.cCmd = k20DisconnectB3;
                mapNCCI_.erase(pNcci->dwNCCI);
                mapNcci_.erase(itN);
            }
            break;
        default:
            return;
    }
    Put20(wAppl, m);
}

void Capi20Connection::FromLine(uint16_t wAppl20, const std::vector<uint8_t>& aMsg,
                                const std::vector<uint8_t>& aData, LineEvents& ev) {
    auto itA = mapAppl11_.find(wAppl20);
    if (itA == mapAppl11_.end()) return;
    const uint16_t wAppl = itA->second;
    Message20 m;
    if (!Capi20Translation::Read(aMsg.data(), aMsg.size(), m)) {
        ev.Trace("\n\n==> CAPI 2.0: unbekannte oder zu kurze Message verworfen");
        return;
    }
    const bool bConf = m.cSub == k20Conf;
    sim::Meldung o;
    o.wApplId = wAppl;
    o.wMsgNr = m.wMsgNr;
    o.cSub = bConf ? sim::kSubConf : sim::kSubInd;
    o.wInfo = m.wInfo;
    // Answers the driver gives itself, to indications the program never sees.
    auto Answer = [&](uint8_t cCmd) {
        Message20 r;
        r.cCmd = cCmd;
        r.cSub = k20Resp;
        r.wMsgNr = m.wMsgNr;
        r.dwId = m.dwId;
        r.wSelector = m.wSelector;
        if (cCmd == k20Connect) r.wInfo = Capi20Translation::kReject20Ignore;
        Put20(wAppl, r);
    };
    auto itP = mapPLCI_.find(m.dwId);
    Call* pCall = itP != mapPLCI_.end() ? &mapCall_[itP->second] : nullptr;
    if (pCall) pCall->nNewsMs = NowMs();
    const uint16_t wPLCI = itP != mapPLCI_.end() ? itP->second : 0;
    switch (m.cCmd) {
        case k20Listen: {
            auto it = mapListenWait_.find(wAppl);
            if (it == mapListenWait_.end()) return;
            if (m.wInfo && !it->second.wFirst) it->second.wFirst = m.wInfo;
            if (--it->second.nPending > 0) return;
            ListenWait lw = it->second;
            mapListenWait_.erase(it);
            if (mapListenWait_.empty()) {
                std::vector<HeldCall> aHeld;
                aHeld.swap(aHeldCalls_);
                for (HeldCall& h : aHeld)
                    Put20(h.wAppl, h.m);  // a released registration puts nothing
            }
            if (!lw.bSilent) {
                o.cBefehl = sim::kCmdListen;
                o.dwController = lw.cController;
                o.wInfo = lw.wFirst;
                o.wMsgNr = lw.wMsgNr;
                Deliver(wAppl, o);
            } else if (lw.wFirst) {
                ev.Trace("\n\n==> CAPI 2.0: LISTEN nach dem Wiederverbinden abgelehnt (" +
                         Hex(lw.wFirst) + ")");
            }
            return;
        }
        case k20Connect:
            o.cBefehl = sim::kCmdConnect;
            if (bConf) {
                o.wPLCI = m.wInfo == 0 ? PLCI11(m.dwId, wAppl, false) : 0;
            } else {
                const uint8_t cEAZ = Capi20Translation::EAZ(m.nrCalled);
                auto itL = mapListen_.find(wAppl);
                const uint16_t wBit = uint16_t(1u << (cEAZ ? cEAZ - '0' : 0));
                if (itL == mapListen_.end() || !(itL->second.wEAZMask & wBit)) {
                    PLCI11(m.dwId, wAppl, true);
                    Answer(k20Connect);  // not an EAZ the program listens to
                    return;
                }
                o.wPLCI = PLCI11(m.dwId, wAppl, false);
                o.dwController = (m.dwId & 0x7F) ? (m.dwId & 0x7F) - 1 : 0;
                o.cSI = Capi20Translation::SI(m.wCIP);
                o.cEAZ = cEAZ;
                o.nrRufend = m.nrCalling;
                if (o.nrRufend.strZiffern.size() > 160) o.nrRufend.strZiffern.resize(160);
            }
            break;
        case k20ConnectActive:
            if (!pCall) return;
            if (pCall->bOwn) return Answer(m.cCmd);
            o.cBefehl = sim::kCmdConnectActive;
            o.wPLCI = wPLCI;
            o.nrVerbunden = m.nrConnected;
            break;
        case k20Disconnect:
            if (bConf) {
                if (!pCall) return;
                o.cBefehl = sim::kCmdDisconnect;
                o.wPLCI = wPLCI;
                break;
            }
            if (!pCall || pCall->bOwn || pCall->bGivenUp) {
                if (pCall && !pCall->bGivenUp) {
                    mapCall_.erase(wPLCI);
                    mapPLCI_.erase(m.dwId);
                }
                return Answer(m.cCmd);
            }
            o.cBefehl = sim::kCmdDisconnect;
            o.wPLCI = wPLCI;
            o.wInfo = Capi20Translation::Reason(m.wInfo);
            pCall->bEnded = true;
            break;
        case k20Info:
            if (!pCall || (pCall->bOwn && !bConf)) return bConf ? void() : Answer(m.cCmd);
            o.cBefehl = sim::kCmdInfo;
            o.wPLCI = wPLCI;
            o.wInfoNr = m.wInfoNr;
            o.strElement = m.strElement;
            break;
        case k20Facility:
            if (!bConf) Answer(m.cCmd);
            return;
        case k20Alert:
        case k20SelectB:
            return;
        case k20ConnectB3: {
            o.cBefehl = sim::kCmdConnectB3;
            if (bConf && m.wInfo) {
                auto itC = mapPLCI_.find(m.dwId & 0xFFFF);
                o.wPLCI = itC == mapPLCI_.end() ? 0 : itC->second;
                break;
            }
            o.wNCCI = NCCI11(m.dwId, wAppl);
            o.wPLCI = mapNcci_[o.wNCCI].wPLCI;
            break;
        }
        case k20ConnectB3Active:
        case k20ConnectB3T90Active:
        case k20DisconnectB3:
        case k20ResetB3:
        case k20DataB3: {
            auto itN = mapNCCI_.find(m.dwId);
            if (itN == mapNCCI_.end()) {
                if (!bConf)
                    Answer(m.cCmd == k20ConnectB3T90Active ? uint8_t(k20ConnectB3Active) : m.cCmd);
                return;
            }
            o.wNCCI = itN->second;
            o.wPLCI = mapNcci_[o.wNCCI].wPLCI;
            if (m.cCmd == k20DataB3) {
                o.cBefehl = sim::kCmdDataB3;
                if (bConf) {
                    o.wBlock = m.wHandle & 0xFF;
                } else {
                    o.wDataLen = uint16_t(aData.size());
                    o.wBlock = m.wHandle & 0xFF;
                    o.wFlags = m.wFlags;
                    mapHandle_[(uint32_t(o.wNCCI) << 8) | o.wBlock] = m.wHandle;
                    uint8_t a[sim::kMaxMsgLen];
                    size_t n = kFormat11.Schreibe(o, a);
                    if (n == 0 || !face_.Deliver(wAppl, std::vector<uint8_t>(a, a + n), aData)) {
                        // No room for the block: it is given back at once.
                        ev.Trace("\n\n==> CAPI 2.0: Datenblock verworfen (kein Platz)");
                        mapHandle_.erase((uint32_t(o.wNCCI) << 8) | o.wBlock);
                        Answer(k20DataB3);
                    }
                    return;
                }
            } else if (m.cCmd == k20DisconnectB3) {
                o.cBefehl = sim::kCmdDisconnectB3;
            } else if (m.cCmd == k20ResetB3) {
                o.cBefehl = sim::kCmdResetB3;
            } else {
                o.cBefehl = sim::kCmdConnectB3Active;
            }
            break;
        }
        default:
            return;
    }
    Deliver(wAppl, o);
}

std::string Capi20Connection::Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) {
    std::string strReason;
    if (!bHostUsable(Host(s))) return "ung\xFCltiger Rechnername";
    if (!Spawn(&strReason)) return strReason;
    // Only this thread delivers, and only while it runs.
    face_.SetTrace([&ev](const std::string& str) { ev.Trace(str); });
    {
        sim::SimRahmen f(kHelperStart, 0);
        f.Text(Host(s));
        f.Word(Host(s).empty() ? 0 : Port(s));
        Send(f.Data(), f.Size());
    }
    std::vector<uint8_t> aFrame;
    bool bStarted = false;
    bool bAnnounce = false;
    const auto tStart = std::chrono::steady_clock::now();
    for (;;) {
        // While the program's backlog is full the helper is not read: its
        // pipe and libcapi20's queue hold the rest.
        const bool bHold = face_.bHoldBack();
        pollfd aPoll[3] = {{kanal_.Fd(), short(bHold ? 0 : POLLIN), 0},
                           {stop.Fd(), POLLIN, 0},
                           {face_.WorkSignal().Fd(), POLLIN, 0}};
        // Until the helper has started, the program's work waits.
        int nRc = poll(aPoll, bStarted ? 3 : 2, bHold ? 20 : 200);
        if (nRc < 0 && errno != EINTR) {
            strReason = std::strerror(errno);
            break;
        }
        if (aPoll[1].revents) {
            strReason = "beendet";
            break;
        }
        if (!bStarted &&
            std::chrono::steady_clock::now() - tStart > std::chrono::milliseconds(kAnswerMs)) {
            strReason = "keine Antwort";
            break;
        }
        bool bGone = false;
        if (aPoll[0].revents) bGone = !kanal_.LiesVerfuegbar();
        while (kanal_.NaechsterRahmen(aFrame)) {
            capi::CodingReader r(aFrame.data(), aFrame.size());
            const uint8_t cOp = r.GetByte();
            r.GetDword();
            if (cOp == kHelperStarted) {
                uint16_t wInfo = r.GetWord();
                uint16_t nCtrl = r.GetWord();
                if (!r.bOk() || wInfo != 0) {
                    strReason = "CAPI nicht erreichbar (Info " + Hex(wInfo) + ")";
                    bGone = true;
                    break;
                }
                nControllers_ = nCtrl ? (nCtrl > 8 ? 8 : nCtrl) : 1;
                bStarted = true;
                // Every registration now is registered again; the work that
                // waited follows (a REGISTER in it is one of those).
                auto work = face_.TakeWork();
                for (auto& [w, p] : face_.Registrations()) SendRegister(w);
                bAnnounce = true;
                for (auto& w : work) DoWork(w, ev);
            } else if (cOp == kHelperRegistered) {
                uint16_t wAppl = r.GetWord();
                uint16_t wInfo = r.GetWord();
                uint16_t wAppl20 = r.GetWord();
                auto it = mapAppl20_.find(wAppl);
                if (!r.bOk() || it == mapAppl20_.end()) continue;
                if (wInfo != 0 || wAppl20 == 0) {
                    ev.Trace("\n\n==> CAPI 2.0: Registrierung abgelehnt (" + Hex(wInfo) + ")");
                    // The requests that waited get their confirmation.
                    for (auto& w : mapWaiting_[wAppl]) {
                        sim::Auftrag a;
                        if (kFormat11.Lies(w.aMsg.data(), w.aMsg.size(), a) == 0 &&
                            a.cSub == sim::kSubReq)
                            Confirm(wAppl, a.cBefehl, a.wMsgNr, a.wId, wInfo ? wInfo : 0x1001);
                    }
                    mapWaiting_.erase(wAppl);
                    mapAppl20_.erase(it);
                    continue;
                }
                it->second = wAppl20;
                mapAppl11_[wAppl20] = wAppl;
                SendListens(wAppl, 0, 0, true);
                auto waiting = std::move(mapWaiting_[wAppl]);
                mapWaiting_.erase(wAppl);
                for (auto& w : waiting) FromProgram(wAppl, w.aMsg, w.aData, ev);
            } else if (cOp == kHelperMessage) {
                uint16_t wAppl20 = r.GetWord();
                sim::SimBlock msg = sim::LiesBlock(r, aFrame.data());
                sim::SimBlock data = sim::LiesBlock(r, aFrame.data());
                if (!r.bOk()) continue;
                FromLine(wAppl20, std::vector<uint8_t>(msg.pData, msg.pData + msg.nLen),
                         std::vector<uint8_t>(data.pData, data.pData + data.nLen), ev);
            } else if (cOp == kHelperPutFailed) {
                uint16_t wAppl20 = r.GetWord();
                uint16_t wInfo = r.GetWord();
                (void)wAppl20;
                ev.Trace("\n\n==> CAPI 2.0: PutMessage abgelehnt (" + Hex(wInfo) + ")");
            } else if (cOp == kHelperLost) {
                sim::SimBlock text = sim::LiesBlock(r, aFrame.data());
                strReason.assign(reinterpret_cast<const char*>(text.pData), text.nLen);
                if (strReason.empty()) strReason = "Verbindung verloren";
                bGone = true;
                break;
            }
        }
        // Connected once the registrations and their listens are back.
        if (bAnnounce && mapListenWait_.empty() && mapWaiting_.empty()) {
            bool bAll = true;
            for (auto& [w, w20] : mapAppl20_) bAll = bAll && w20 != 0;
            if (bAll) {
                bAnnounce = false;
                ev.Connected();
            }
        }
        if (bGone || kanal_.bKaputt()) {
            if (strReason.empty()) strReason = "Hilfsprozess beendet";
            break;
        }
        if (bStarted && aPoll[2].revents)
            for (auto& w : face_.TakeWork()) DoWork(w, ev);
        EndStaleCalls(ev);
    }
    Stop();
    EndCalls();
    face_.SetTrace({});
    return strReason;
}

}  // namespace lines
