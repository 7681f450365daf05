// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "wire/capi11_layout.h"
#include "wire/frame_ops.h"
#include "wire/frame_writer.h"

// POSIX leaves the declaration of environ to the program. Spawn hands it on, so the helper starts
// with this process's environment.
extern char** environ;

namespace lines {

namespace {

// One layout for both directions: FromProgram reads the program's messages with it, and Deliver
// writes those for the program. It is const and shared by all connections.
const wire::Capi11Layout kLayout11;

// For trace texts and reasons: 0x20 becomes "0x0020". Six characters and the terminator fit the
// eight bytes for any 16-bit value.
std::string Hex(uint16_t w) {
    char a[8];
    std::snprintf(a, sizeof a, "0x%04X", unsigned(w));
    return a;
}

// A port that is missing, empty, not a number or outside 1 to 65535 falls back to kRemoteCapiPort:
// "0", "70000" and "abc" all do. strtol stops at the first non-digit, so "2000x" still counts as
// 2000.
uint16_t Port(const LineSettings& s) {
    auto it = s.find("port");
    if (it == s.end() || it->second.empty()) return kRemoteCapiPort;
    long n = std::strtol(it->second.c_str(), nullptr, 10);
    return n > 0 && n < 65536 ? uint16_t(n) : kRemoteCapiPort;
}

// An empty result is a valid setting: it means the CAPI of this machine. Target then names no
// address, and Run sends port 0 along with it.
std::string Host(const LineSettings& s) {
    auto it = s.find("host");
    return it == s.end() ? std::string() : it->second;
}

// A host goes into a line of the helper's .capi20rc: blanks or control
// characters would end it or add lines of their own.
bool bHostUsable(const std::string& strHost) {
    // The loop variable is unsigned on purpose: as a signed char, a byte such as 0xFC would be
    // negative, hence below 0x20, and be refused. An empty host passes, since it stands for the
    // local CAPI.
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

// A steady clock, because EndStaleCalls subtracts two of these values: setting the machine's time
// must neither end a call early nor keep it alive. The value has no meaning as a time of day.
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
        // atol gives 0 for text that is no number, and the test below then keeps the default. "2"
        // makes the limit 2000 ms.
        const long n = std::atol(psz);
        if (n > 0) nStaleCallMs_ = int64_t(n) * 1000;
    }
}

// Run calls this on every turn of its loop. A call counts as stale when nStaleCallMs_ has passed
// since nNewsMs, which PLCI11 sets at the start and FromLine renews with each message that names
// the call's PLCI.
void Capi20Connection::EndStaleCalls(LineEvents& ev) {
    const int64_t nNow = NowMs();
    for (auto& [w, c] : mapCall_) {
        // bOwn calls are unknown to the program, so there is no end to report. Ended ones stay in
        // the map until the program answers; without the bEnded test they would be reported again
        // on each turn.
        if (c.bOwn || c.bEnded || nNow - c.nNewsMs < nStaleCallMs_) continue;
        bool bB3 = false;
        for (const auto& [wN, n] : mapNcci_) bB3 = bB3 || n.wPLCI == w;
        if (bB3) continue;  // a connection that carries data is no ringing call
        ev.Trace("\n\n==> CAPI 2.0: Anruf " + std::to_string(w) +
                 " zu lange ohne Nachricht, als beendet gemeldet");
        wire::Message m;
        m.cCommand = wire::kCmdDisconnect;
        m.cSub = wire::kSubInd;
        m.wApplId = c.wAppl;
        m.wPLCI = w;
        m.wInfo = 0x3480;
        Deliver(c.wAppl, m);
        // The entry stays, so the program's DISCONNECT RESP still finds its call. bEnded stops a
        // second report. bGivenUp keeps that response from going to the line, and lets
        // DisconnectFromLine answer a late end by itself.
        c.bEnded = true;
        c.bGivenUp = true;
    }
}

std::string Capi20Connection::Target(const LineSettings& s) const {
    const std::string strHost = Host(s);
    if (strHost.empty()) return "CAPI dieses PCs";
    return strHost + ":" + std::to_string(Port(s));
}

// On success pidHelper_ and channel_ are set and Stop must be called to undo it. On failure the
// reason is filled in, both socket ends are closed again and neither member has changed, so Run
// can return at once.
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
    // With SOCK_CLOEXEC neither end survives the exec by itself; the helper keeps just the copy
    // that dup2 makes at kHelperFd. If it also inherited our end, it would not see the channel
    // close when Stop shuts it.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, aFd) != 0) {
        *pstrReason = std::string("Hilfsprozess: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, aFd[1], kHelperFd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Ignored signals and the signal mask pass through exec. The helper therefore gets SIGPIPE and
    // SIGTERM back at their defaults and an empty mask, whatever this process or the calling
    // thread has set.
    sigset_t sDefault;
    sigemptyset(&sDefault);
    sigaddset(&sDefault, SIGPIPE);
    sigaddset(&sDefault, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &sDefault);
    sigset_t sNone;
    sigemptyset(&sNone);
    posix_spawnattr_setsigmask(&attr, &sNone);
    // Without these flags posix_spawn disregards the signal set and the mask stored in the
    // attributes above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(strHelper_.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, which is why the failure text
    // below is made from nRc.
    int nRc = posix_spawn(&pid, strHelper_.c_str(), &fa, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its copy of the helper's end, also on failure. While it stayed open,
    // the helper's death would not show as end of file on aFd[0].
    close(aFd[1]);
    if (nRc != 0) {
        close(aFd[0]);
        *pstrReason = std::string("Hilfsprozess: ") + std::strerror(nRc);
        return false;
    }
    pidHelper_ = pid;
    channel_.Adopt(aFd[0]);
    return true;
}

// Ends the helper and forgets what was tied to its session. Closing the channel comes first, as
// that is the helper's sign to finish; the wait after it would otherwise run its full 200 times 5
// ms. Calls and NCCIs are left for EndCalls, which still has to report them.
void Capi20Connection::Stop() {
    channel_.Close();  // the helper releases its registrations and ends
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
            // After SIGKILL the wait may block, since the process is bound to end. Collecting its
            // status leaves no zombie behind.
            waitpid(pidHelper_, &nStatus, 0);
        }
    }
    pidHelper_ = 0;
    // The ids in these maps were given out by the helper that has just ended. mapListen_ is kept
    // on purpose: SendListens renews the program's listens from it after the next start.
    mapAppl20_.clear();
    mapAppl11_.clear();
    mapWaiting_.clear();
    mapListenWait_.clear();
    aHeldCalls_.clear();
}

bool Capi20Connection::Send(const uint8_t* p, size_t n) {
    return channel_.Send(p, n, 1000);
}

// Asks the helper to register one of the program's applications. regs is a copy, so the iterator
// stays valid whatever happens to the face's own list. A registration that is gone by now sends
// nothing.
void Capi20Connection::SendRegister(uint16_t wAppl) {
    auto regs = face_.Registrations();
    auto it = regs.find(wAppl);
    if (it == regs.end()) return;
    wire::FrameWriter f(kHelperRegister, 0);
    f.Word(wAppl);
    f.Word(it->second.nLevel3);
    f.Word(it->second.nDataBlocks);
    f.Word(it->second.nDataLen);
    // Zero marks a registration that is asked for but not answered. Until HelperRegistered stores
    // the real id, DoWork parks this application's messages, Put20 drops what reaches it, and
    // AnnounceWhenBack holds back Connected().
    mapAppl20_[wAppl] = 0;  // asked
    Send(f.Data(), f.Size());
}

// Last step for everything sent to the line, from the program or from the driver. m is a copy
// because the line's application id has to be put into it; callers leave that field unset.
void Capi20Connection::Put20(uint16_t wAppl, Message20 m, const std::vector<uint8_t>& aData) {
    auto it = mapAppl20_.find(wAppl);
    // Without an id from the helper there is nobody to send for. This is also how a held call of a
    // registration released in the meantime falls away.
    if (it == mapAppl20_.end() || it->second == 0) return;
    m.wApplId = it->second;
    uint8_t a[wire::kMaxMsgLen];
    size_t n = Capi20Translation::Write(m, a, sizeof a);
    if (n == 0) return;
    wire::FrameWriter f(kHelperPut, 0);
    f.Word(it->second);
    f.Block(a, n);
    f.Block(aData.data(), aData.size());
    Send(f.Data(), f.Size());
}

// With two controllers this sets nPending to 2 and sends LISTEN for ids 1 and 2;
// ListenConfirmation counts the answers down. bSilent marks a renewal by the driver itself, whose
// result goes to the trace instead of to the program.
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
        // Just the info and service masks go to the line. The EAZ mask is applied here in the
        // driver, by ConnectFromLine, when a call comes in.
        m.dwCIPMask = Capi20Translation::CIPMask(itL->second.wSIMask);
        Put20(wAppl, m);
    }
}

// Writes a CAPI 1.1 message and queues it at the face. A message the layout cannot write is
// dropped, and a refusal by the face is not reported back; DataB3FromLine calls the face directly
// because it has to act on one.
void Capi20Connection::Deliver(uint16_t wAppl, const wire::Message& m,
                               const std::vector<uint8_t>& aData) {
    uint8_t a[wire::kMaxMsgLen];
    size_t n = kLayout11.Write(m, a);
    if (n == 0) return;
    face_.Deliver(wAppl, std::vector<uint8_t>(a, a + n), aData);
}

// Confirms a request without asking the line. Unless a separate NCCI is given, wId goes into both
// the PLCI and the NCCI field, so callers naming a call need not pass it twice.
void Capi20Connection::Confirm(uint16_t wAppl, uint8_t cCmd, uint16_t wMsgNr, uint16_t wId,
                               uint16_t wInfo, uint16_t wNCCI, uint16_t wBlock) {
    wire::Message m;
    m.cCommand = cCmd;
    m.cSub = wire::kSubConf;
    m.wApplId = wAppl;
    m.wMsgNr = wMsgNr;
    m.wPLCI = wId;
    m.wNCCI = wNCCI ? wNCCI : wId;
    m.wInfo = wInfo;
    m.wBlock = wBlock;
    Deliver(wAppl, m);
}

// Gives a 32-bit CAPI 2.0 PLCI its 16-bit number for the program. A known PLCI returns its
// existing number, and wAppl and bOwn are then ignored: the first caller decides them. 0 means
// that no number was free.
uint16_t Capi20Connection::PLCI11(uint32_t dwPLCI, uint16_t wAppl, bool bOwn) {
    auto it = mapPLCI_.find(dwPLCI);
    if (it != mapPLCI_.end()) return it->second;
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        // Numbers run from 1 to 0xFFFF and start over at 1, as 0 stands for "no call". Those still
        // in use are skipped, so a long call keeps its number when the counter comes round.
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

// Does for B3 connections what PLCI11 does for calls, with a counter of its own. PLCI 1 and NCCI 1
// can therefore exist side by side and have nothing to do with each other.
uint16_t Capi20Connection::NCCI11(uint32_t dwNCCI, uint16_t wAppl) {
    auto it = mapNCCI_.find(dwNCCI);
    if (it != mapNCCI_.end()) return it->second;
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        uint16_t w = wNextNCCI_++;
        if (wNextNCCI_ == 0) wNextNCCI_ = 1;
        if (w == 0 || mapNcci_.count(w)) continue;
        // The low 16 bits of a CAPI 2.0 NCCI are the PLCI of its call: 0x00010101 belongs to PLCI
        // 0x0101. The program's number for that call is stored with the connection; it is 0 when
        // the call is not known.
        auto itP = mapPLCI_.find(dwNCCI & 0xFFFF);
        mapNcci_[w] = Ncci{wAppl, dwNCCI, itP == mapPLCI_.end() ? uint16_t(0) : itP->second};
        mapNCCI_[dwNCCI] = w;
        return w;
    }
    return 0;
}

// Drops the calls and NCCIs of a released registration without telling the program. The reverse
// entry goes first, because its key is read from the element that is erased next.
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
        wire::Message m;
        m.cCommand = wire::kCmdDisconnectB3;
        m.cSub = wire::kSubInd;
        m.wApplId = n.wAppl;
        m.wNCCI = w;
        m.wInfo = 0x3301;
        Deliver(n.wAppl, m);
    }
    for (auto& [w, c] : mapCall_) {
        // The program never heard of a bOwn call, and of a bEnded one it has already been told.
        if (c.bOwn || c.bEnded) continue;
        wire::Message m;
        m.cCommand = wire::kCmdDisconnect;
        m.cSub = wire::kSubInd;
        m.wApplId = c.wAppl;
        m.wPLCI = w;
        m.wInfo = 0x3480;
        Deliver(c.wAppl, m);
    }
    // The maps are emptied without waiting for the program's responses. One that still comes names
    // a call or NCCI no longer held, and FromProgram drops it.
    mapNcci_.clear();
    mapNCCI_.clear();
    mapCall_.clear();
    mapPLCI_.clear();
    mapHandle_.clear();
}

// Carries out one item of the program's work on the connection's thread. Run takes such items only
// after the helper has started; those queued earlier come through HelperStarted.
void Capi20Connection::DoWork(Capi20Face::Work& w, LineEvents& ev) {
    switch (w.kind) {
        case Capi20Face::Work::Kind::Register:
            // HelperStarted registers every current registration before it runs the queued work. A
            // REGISTER among that work finds its entry here and is not sent a second time.
            if (!mapAppl20_.count(w.wApplId)) SendRegister(w.wApplId);
            break;
        case Capi20Face::Work::Kind::Release: {
            mapListen_.erase(w.wApplId);
            auto it = mapAppl20_.find(w.wApplId);
            if (it != mapAppl20_.end()) {
                if (it->second) {
                    wire::FrameWriter f(kHelperRelease, 0);
                    f.Word(it->second);
                    Send(f.Data(), f.Size());
                    mapAppl11_.erase(it->second);
                }
                mapAppl20_.erase(it);
            }
            // Leftovers here would keep AnnounceWhenBack from ever reporting the line as
            // connected, since it waits until both maps are empty.
            mapWaiting_.erase(w.wApplId);
            mapListenWait_.erase(w.wApplId);
            Forget(w.wApplId);
            break;
        }
        case Capi20Face::Work::Kind::Put: {
            auto it = mapAppl20_.find(w.wApplId);
            if (it == mapAppl20_.end()) break;
            if (it->second == 0) {
                // Kept in order until the helper answers. HelperRegistered then passes these on
                // through FromProgram, or confirms the requests among them with an error if the
                // registration was refused.
                mapWaiting_[w.wApplId].push_back(std::move(w));
                break;
            }
            FromProgram(w.wApplId, w.aMsg, w.aData, ev);
            break;
        }
    }
}

// --- the program's messages --------------------------------------------------

// A CAPI 1.1 message of the program, read, with the call or NCCI it names
// (when this registration holds it) and the CAPI 2.0 message it becomes.
struct Capi20Connection::ProgramMessage {
    uint16_t wAppl;
    const wire::Request& a;
    const std::vector<uint8_t>& aData;
    // The plain result of the lookup, which may be another registration's entry. Handlers must go
    // by pCall and pNcci, null unless the entry is this registration's own, and use the iterators
    // just to erase it.
    std::map<uint16_t, Call>::iterator itCall;
    Call* pCall;
    std::map<uint16_t, Ncci>::iterator itN;
    Ncci* pNcci;
    Message20 m;
};

// One CAPI 1.1 command: the CAPI 2.0 command it becomes, what its requests
// and responses name (looked up before the handler runs) and who handles
// them. A handler returns true when m goes to the line. A request without
// a handler is refused (0x3203); a response without one is dropped, and so
// is one whose call or NCCI this registration does not hold. A request
// naming no such call or NCCI is confirmed with the CAPI 1.1 info for it.
struct Capi20Connection::ProgramRoute {
    enum class Names : uint8_t { Nothing, ItsCall, ItsNcci };
    using Handler = bool (Capi20Connection::*)(ProgramMessage& c);
    uint8_t cCommand;
    uint8_t c20;
    Names req;
    Handler fnReq;
    Names resp;
    Handler fnResp;
};

// The way of a program message: it is read, its route found, the id it names resolved to the
// line's id, and the handler run; Put20 then sends c.m if the handler returned true. Routes with 0
// as CAPI 2.0 command have handlers that return false, so that 0 is not sent.
void Capi20Connection::FromProgram(uint16_t wAppl, const std::vector<uint8_t>& aMsg,
                                   const std::vector<uint8_t>& aData, LineEvents& ev) {
    using C = Capi20Connection;
    using enum ProgramRoute::Names;
    static const ProgramRoute kRoutes[] = {
        {wire::kCmdListen, k20Listen, Nothing, &C::ListenRequest, Nothing, nullptr},
        {wire::kCmdConnect, k20Connect, Nothing, &C::ConnectRequest, ItsCall, &C::ConnectResponse},
        {wire::kCmdConnectActive, k20ConnectActive, Nothing, nullptr, ItsCall, &C::Forward},
        {wire::kCmdDisconnect, k20Disconnect, ItsCall, &C::Forward, ItsCall,
         &C::DisconnectResponse},
        {wire::kCmdInfo, k20Info, ItsCall, &C::TakenAsAsked, ItsCall, &C::Forward},
        {wire::kCmdSelectB2, 0, ItsCall, &C::SelectRequest, Nothing, nullptr},
        {wire::kCmdSelectB3, 0, ItsCall, &C::SelectRequest, Nothing, nullptr},
        {wire::kCmdListenB3, 0, ItsCall, &C::TakenAsAsked, Nothing, nullptr},
        {wire::kCmdConnectB3, k20ConnectB3, ItsCall, &C::Forward, ItsNcci, &C::ConnectB3Response},
        {wire::kCmdConnectB3Active, k20ConnectB3Active, Nothing, nullptr, ItsNcci, &C::Forward},
        {wire::kCmdDisconnectB3, k20DisconnectB3, ItsNcci, &C::Forward, ItsNcci,
         &C::DisconnectB3Response},
        {wire::kCmdResetB3, k20ResetB3, ItsNcci, &C::Forward, ItsNcci, &C::Forward},
        {wire::kCmdDataB3, k20DataB3, ItsNcci, &C::DataB3Request, ItsNcci, &C::DataB3Response},
    };
    wire::Request a;
    // An unreadable message gives no command or number to confirm, so a trace is all that happens.
    const uint16_t wRc = kLayout11.Read(aMsg.data(), aMsg.size(), a);
    if (wRc) {
        ev.Trace("\n\n==> CAPI 2.0: Message nicht lesbar (" + Hex(wRc) + ")");
        return;
    }
    const bool bReq = a.cSub == wire::kSubReq;
    const ProgramRoute* pRoute = nullptr;
    for (const ProgramRoute& r : kRoutes)
        if (r.cCommand == a.cCommand) pRoute = &r;
    const ProgramRoute::Handler fn = !pRoute ? nullptr : bReq ? pRoute->fnReq : pRoute->fnResp;
    if (!fn) {
        if (bReq) Confirm(wAppl, a.cCommand, a.wMsgNr, a.wId, 0x3203, 0, a.wBlock);
        return;
    }
    // The one id field is looked up both ways, as calls and NCCIs are numbered separately and the
    // same value may exist in both maps. The route decides below which of the two counts.
    auto itCall = mapCall_.find(a.wId);
    auto itN = mapNcci_.find(a.wId);
    ProgramMessage c{
        wAppl,
        a,
        aData,
        itCall,
        itCall != mapCall_.end() && itCall->second.wAppl == wAppl && !itCall->second.bOwn
            ? &itCall->second
            : nullptr,
        itN,
        itN != mapNcci_.end() && itN->second.wAppl == wAppl ? &itN->second : nullptr,
        {}};
    c.m.wMsgNr = a.wMsgNr;
    c.m.cSub = bReq ? k20Req : k20Resp;
    c.m.cCmd = pRoute->c20;
    switch (bReq ? pRoute->req : pRoute->resp) {
        case Nothing:
            break;
        case ItsCall:
            if (!c.pCall) {
                if (bReq) Confirm(wAppl, a.cCommand, a.wMsgNr, a.wId, wire::kInfoPLCI);
                return;
            }
            c.m.dwId = c.pCall->dwPLCI;
            break;
        case ItsNcci:
            if (!c.pNcci) {
                if (bReq)
                    Confirm(wAppl, a.cCommand, a.wMsgNr, a.wId, wire::kInfoNCCI, a.wId, a.wBlock);
                return;
            }
            c.m.dwId = c.pNcci->dwNCCI;
            break;
    }
    // dwId is already copied into c.m at this point. Handlers such as DisconnectResponse may
    // therefore erase the entry, and the message still names it; pCall and pNcci must not be used
    // after this line.
    if (!(this->*fn)(c)) return;
    if (bReq)
        Put20(wAppl, c.m, aData);
    else
        Put20(wAppl, c.m);
}

bool Capi20Connection::Forward(ProgramMessage&) {
    return true;
}

// Remembers the masks, which ConnectFromLine needs as a filter and SendListens for renewals after
// a reconnect. SendListens sends to all controllers, hence the false; the controller the program
// named is just repeated in its confirmation.
bool Capi20Connection::ListenRequest(ProgramMessage& c) {
    mapListen_[c.wAppl] = Listen{c.a.dwInfoMask, c.a.wEAZMask, c.a.wSIMask};
    SendListens(c.wAppl, c.a.wMsgNr, uint8_t(c.a.dwController), false);
    return false;
}

bool Capi20Connection::ConnectRequest(ProgramMessage& c) {
    c.m.dwId = c.a.dwController + 1;  // 1.1 counts controllers from 0
    c.m.wCIP = Capi20Translation::CIP(c.a.cSI);
    c.m.nrCalled = c.a.nrCalled;
    c.m.nrCalled.cType = c.a.nrCalled.cType & 0x7F;
    // While any registration still waits for LISTEN confirmations, outgoing calls are held.
    // ListenConfirmation sends them in their order once the last one is in.
    if (mapListenWait_.empty()) return true;
    aHeldCalls_.push_back({c.wAppl, c.m});
    return false;
}

// CAPI 2.0 takes the B protocols with CONNECT RESP.
bool Capi20Connection::SelectRequest(ProgramMessage& c) {
    // The choice is kept with the call until ConnectResponse puts it into the answer, so it has an
    // effect only if it comes before the program's CONNECT RESP.
    if (c.a.cCommand == wire::kCmdSelectB2)
        c.pCall->cB2 = c.a.cB2;
    else
        c.pCall->cB3 = c.a.cB3;
    Confirm(c.wAppl, c.a.cCommand, c.a.wMsgNr, c.a.wId, 0);
    return false;
}

// CAPI 2.0 offers B3 connections and information elements without asking.
bool Capi20Connection::TakenAsAsked(ProgramMessage& c) {
    Confirm(c.wAppl, c.a.cCommand, c.a.wMsgNr, c.a.wId, 0);
    return false;
}

bool Capi20Connection::DataB3Request(ProgramMessage& c) {
    // The length is taken from the data really handed over, not from the program's message. Its
    // block number serves as the handle, which comes back in the confirmation as wBlock.
    c.m.wDataLen = uint16_t(c.aData.size());
    c.m.wHandle = c.a.wBlock;
    c.m.wFlags = c.a.wFlags;
    return true;
}

bool Capi20Connection::ConnectResponse(ProgramMessage& c) {
    c.m.wInfo = Capi20Translation::Reject(c.a.wReject);
    // The protocols chosen earlier are filled in only for an accepted call; a rejection goes out
    // without them.
    if (c.m.wInfo == 0) Capi20Translation::BProtocol(c.pCall->cB2, c.pCall->cB3, c.m);
    return true;
}

bool Capi20Connection::DisconnectResponse(ProgramMessage& c) {
    // Read before the erase, since pCall points into the entry. Once it is gone, PLCI11 may give
    // the number to a new call.
    const bool bGivenUp = c.pCall->bGivenUp;
    mapPLCI_.erase(c.pCall->dwPLCI);
    mapCall_.erase(c.itCall);
    // The far end sent no DISCONNECT IND to answer; should its end still
    // come, the driver answers it itself.
    return !bGivenUp;
}

bool Capi20Connection::ConnectB3Response(ProgramMessage& c) {
    // Any non-zero reject of the program is sent as 2. The NCCI stays known after it, until the
    // disconnect of the connection is answered or the calls are cleared.
    c.m.wInfo = c.a.wReject ? 2 : 0;
    return true;
}

bool Capi20Connection::DataB3Response(ProgramMessage& c) {
    // The same key as in DataB3FromLine: NCCI 0x0102 and block 5 give 0x010205. It leads back to
    // the full 16-bit handle, of which the program saw the low byte. The entry is erased on use,
    // so a repeated response is dropped.
    const uint32_t dwKey = (uint32_t(c.a.wId) << 8) | (c.a.wBlock & 0xFF);
    auto itH = mapHandle_.find(dwKey);
    if (itH == mapHandle_.end()) return false;
    c.m.wHandle = itH->second;
    mapHandle_.erase(itH);
    return true;
}

bool Capi20Connection::DisconnectB3Response(ProgramMessage& c) {
    // From here on the number no longer resolves. Without an NCCI left, the call counts for
    // EndStaleCalls again.
    mapNCCI_.erase(c.pNcci->dwNCCI);
    mapNcci_.erase(c.itN);
    return true;
}

// --- the line's messages -----------------------------------------------------

// A CAPI 2.0 message from libcapi20, read, with the call it names and the
// CAPI 1.1 message it becomes for the program.
struct Capi20Connection::LineMessage {
    uint16_t wAppl;  // the program's id
    const Message20& m;
    const std::vector<uint8_t>& aData;
    LineEvents& ev;
    bool bConf;
    Call* pCall;
    uint16_t wPLCI;  // the program's PLCI of the call, 0 when none
    wire::Message o;
};

// One CAPI 2.0 command: the CAPI 1.1 command it becomes and who handles
// it; the handler returns true when o goes to the program. A command
// without a handler is dropped.
struct Capi20Connection::LineRoute {
    using Handler = bool (Capi20Connection::*)(LineMessage& c);
    uint8_t c20;
    uint8_t cCommand;
    Handler fn;
};

// The counterpart of FromProgram: the application id is turned back into the program's, the
// message read, and the route's handler completes c.o, which Deliver passes on if it returned
// true. Anything that is not a confirmation is handled as an indication.
void Capi20Connection::FromLine(uint16_t wAppl20, const std::vector<uint8_t>& aMsg,
                                const std::vector<uint8_t>& aData, LineEvents& ev) {
    using C = Capi20Connection;
    static const LineRoute kRoutes[] = {
        {k20Listen, wire::kCmdListen, &C::ListenConfirmation},
        {k20Connect, wire::kCmdConnect, &C::ConnectFromLine},
        {k20ConnectActive, wire::kCmdConnectActive, &C::ConnectActiveFromLine},
        {k20Disconnect, wire::kCmdDisconnect, &C::DisconnectFromLine},
        {k20Info, wire::kCmdInfo, &C::InfoFromLine},
        {k20Facility, 0, &C::FacilityFromLine},
        {k20Alert, 0, nullptr},
        {k20SelectB, 0, nullptr},
        {k20ConnectB3, wire::kCmdConnectB3, &C::ConnectB3FromLine},
        {k20ConnectB3Active, wire::kCmdConnectB3Active, &C::NcciFromLine},
        {k20ConnectB3T90Active, wire::kCmdConnectB3Active, &C::NcciFromLine},
        {k20DisconnectB3, wire::kCmdDisconnectB3, &C::NcciFromLine},
        {k20ResetB3, wire::kCmdResetB3, &C::NcciFromLine},
        {k20DataB3, wire::kCmdDataB3, &C::DataB3FromLine},
    };
    // A registration released in the meantime has no entry any more, and what the line still sends
    // for it is dropped.
    auto itA = mapAppl11_.find(wAppl20);
    if (itA == mapAppl11_.end()) return;
    const uint16_t wAppl = itA->second;
    Message20 m;
    if (!Capi20Translation::Read(aMsg.data(), aMsg.size(), m)) {
        ev.Trace("\n\n==> CAPI 2.0: unbekannte oder zu kurze Message verworfen");
        return;
    }
    auto itP = mapPLCI_.find(m.dwId);
    // mapPLCI_ and mapCall_ are changed together, so the subscript finds an entry and does not
    // create one. Messages that carry an NCCI find no call here and do not renew nNewsMs, one
    // reason why EndStaleCalls leaves calls with a B3 connection alone.
    Call* pCall = itP != mapPLCI_.end() ? &mapCall_[itP->second] : nullptr;
    if (pCall) pCall->nNewsMs = NowMs();
    const LineRoute* pRoute = nullptr;
    for (const LineRoute& r : kRoutes)
        if (r.c20 == m.cCmd) pRoute = &r;
    if (!pRoute || !pRoute->fn) return;
    const bool bConf = m.cSub == k20Conf;
    LineMessage c{
        wAppl, m, aData, ev, bConf, pCall, itP != mapPLCI_.end() ? itP->second : uint16_t(0), {}};
    c.o.wApplId = wAppl;
    c.o.wMsgNr = m.wMsgNr;
    c.o.cSub = bConf ? wire::kSubConf : wire::kSubInd;
    c.o.wInfo = m.wInfo;
    c.o.cCommand = pRoute->cCommand;
    if ((this->*pRoute->fn)(c)) Deliver(wAppl, c.o);
}

// Answers the driver gives itself, to indications the program never sees.
void Capi20Connection::Answer(const LineMessage& c, uint8_t cCmd) {
    // The message number and id are those of the indication, so the line can match the answer. The
    // selector matters for FACILITY. A CONNECT is answered with a refusal; the other commands go
    // out with the default info.
    Message20 r;
    r.cCmd = cCmd;
    r.cSub = k20Resp;
    r.wMsgNr = c.m.wMsgNr;
    r.dwId = c.m.dwId;
    r.wSelector = c.m.wSelector;
    if (cCmd == k20Connect) r.wInfo = Capi20Translation::kReject20Ignore;
    Put20(c.wAppl, r);
}

// One LISTEN CONF per controller; the program hears of them once all came.
bool Capi20Connection::ListenConfirmation(LineMessage& c) {
    auto it = mapListenWait_.find(c.wAppl);
    if (it == mapListenWait_.end()) return false;
    // The first error is kept, whatever the later controllers say: answers of 0, 0x2001 and 0 give
    // the program 0x2001.
    if (c.m.wInfo && !it->second.wFirst) it->second.wFirst = c.m.wInfo;
    if (--it->second.nPending > 0) return false;
    ListenWait lw = it->second;
    mapListenWait_.erase(it);
    // Held calls wait for the listens of all registrations, not just for this one. The list is
    // swapped out before sending, so it is already empty while they go out.
    if (mapListenWait_.empty()) {
        std::vector<HeldCall> aHeld;
        aHeld.swap(aHeldCalls_);
        for (HeldCall& h : aHeld) Put20(h.wAppl, h.m);  // a released registration puts nothing
    }
    if (!lw.bSilent) {
        // The program's own message number and controller are put back, so it sees one answer to
        // the one LISTEN it sent.
        c.o.dwController = lw.cController;
        c.o.wInfo = lw.wFirst;
        c.o.wMsgNr = lw.wMsgNr;
        return true;
    }
    if (lw.wFirst)
        c.ev.Trace("\n\n==> CAPI 2.0: LISTEN nach dem Wiederverbinden abgelehnt (" +
                   Hex(lw.wFirst) + ")");
    return false;
}

bool Capi20Connection::ConnectFromLine(LineMessage& c) {
    const Message20& m = c.m;
    if (c.bConf) {
        // The confirmation of an outgoing call is the first message to bring its PLCI, so its
        // number is made here. A failed one gets none and is reported with PLCI 0.
        c.o.wPLCI = m.wInfo == 0 ? PLCI11(m.dwId, c.wAppl, false) : 0;
        return true;
    }
    const uint8_t cEAZ = Capi20Translation::EAZ(m.nrCalled);
    auto itL = mapListen_.find(c.wAppl);
    // The EAZ digit picks the bit: '5' gives 1 << 5, or 0x20. Without an EAZ, bit 0 is tested, the
    // same one as for '0'.
    const uint16_t wBit = uint16_t(1u << (cEAZ ? cEAZ - '0' : 0));
    if (itL == mapListen_.end() || !(itL->second.wEAZMask & wBit)) {
        // The call is entered as bOwn so that its later indications are recognized and answered
        // here, without the program hearing of them.
        PLCI11(m.dwId, c.wAppl, true);
        Answer(c, k20Connect);  // not an EAZ the program listens to
        return false;
    }
    c.o.wPLCI = PLCI11(m.dwId, c.wAppl, false);
    // The low seven bits of a CAPI 2.0 PLCI are the controller, counted from 1, while the program
    // counts from 0: PLCI 0x0102 gives controller 2, reported as 1.
    c.o.dwController = (m.dwId & 0x7F) ? (m.dwId & 0x7F) - 1 : 0;
    c.o.cSI = Capi20Translation::SI(m.wCIP);
    c.o.cEAZ = cEAZ;
    c.o.nrCalling = m.nrCalling;
    if (c.o.nrCalling.strDigits.size() > 160) c.o.nrCalling.strDigits.resize(160);
    return true;
}

bool Capi20Connection::ConnectActiveFromLine(LineMessage& c) {
    if (!c.pCall) return false;
    if (c.pCall->bOwn) {
        Answer(c, c.m.cCmd);
        return false;
    }
    c.o.wPLCI = c.wPLCI;
    c.o.nrConnected = c.m.nrConnected;
    return true;
}

bool Capi20Connection::DisconnectFromLine(LineMessage& c) {
    if (c.bConf) {
        if (!c.pCall) return false;
        c.o.wPLCI = c.wPLCI;
        return true;
    }
    if (!c.pCall || c.pCall->bOwn || c.pCall->bGivenUp) {
        // For a bOwn call no response of the program will follow, so its entry is removed here. A
        // given-up call keeps its entry, because the program still has to answer the end it was
        // told of.
        if (c.pCall && !c.pCall->bGivenUp) {
            mapCall_.erase(c.wPLCI);
            mapPLCI_.erase(c.m.dwId);
        }
        Answer(c, c.m.cCmd);
        return false;
    }
    c.o.wPLCI = c.wPLCI;
    c.o.wInfo = Capi20Translation::Reason(c.m.wInfo);
    // The entry stays until the program's DISCONNECT RESP removes it. The mark keeps EndStaleCalls
    // and EndCalls from reporting the end again.
    c.pCall->bEnded = true;
    return true;
}

bool Capi20Connection::InfoFromLine(LineMessage& c) {
    if (!c.pCall || (c.pCall->bOwn && !c.bConf)) {
        if (!c.bConf) Answer(c, c.m.cCmd);
        return false;
    }
    c.o.wPLCI = c.wPLCI;
    c.o.wInfoNr = c.m.wInfoNr;
    c.o.strElement = c.m.strElement;
    return true;
}

bool Capi20Connection::FacilityFromLine(LineMessage& c) {
    // The program does not get FACILITY messages at all; indications are answered here so that the
    // line is not left waiting.
    if (!c.bConf) Answer(c, c.m.cCmd);
    return false;
}

bool Capi20Connection::ConnectB3FromLine(LineMessage& c) {
    // A failed connection has no NCCI to number. The low 16 bits of the id still name the call,
    // which is what the program gets.
    if (c.bConf && c.m.wInfo) {
        auto itC = mapPLCI_.find(c.m.dwId & 0xFFFF);
        c.o.wPLCI = itC == mapPLCI_.end() ? 0 : itC->second;
        return true;
    }
    // For an incoming or an outgoing connection this is where its number is made; the other B3
    // handlers just look it up and do not create one.
    c.o.wNCCI = NCCI11(c.m.dwId, c.wAppl);
    c.o.wPLCI = mapNcci_[c.o.wNCCI].wPLCI;
    return true;
}

// The NCCI the message names into o; false (an indication answered) when
// the driver knows none such.
bool Capi20Connection::NcciFromLine(LineMessage& c) {
    auto itN = mapNCCI_.find(c.m.dwId);
    if (itN == mapNCCI_.end()) {
        // Confirmations need no answer. The T90 variant is answered as CONNECT B3 ACTIVE, the same
        // command the program's own response to it would become.
        if (!c.bConf)
            Answer(c, c.m.cCmd == k20ConnectB3T90Active ? uint8_t(k20ConnectB3Active) : c.m.cCmd);
        return false;
    }
    c.o.wNCCI = itN->second;
    c.o.wPLCI = mapNcci_[c.o.wNCCI].wPLCI;
    return true;
}

// Confirmations go the usual way. Indications are delivered here and end with false, as the result
// of the delivery decides whether the driver has to give the block back.
bool Capi20Connection::DataB3FromLine(LineMessage& c) {
    if (!NcciFromLine(c)) return false;
    // The program gets the low byte of the handle: 0x0105 becomes block 5. For indications the
    // full value is kept in mapHandle_ until DataB3Response needs it.
    c.o.wBlock = c.m.wHandle & 0xFF;
    if (c.bConf) return true;
    c.o.wDataLen = uint16_t(c.aData.size());
    c.o.wFlags = c.m.wFlags;
    mapHandle_[(uint32_t(c.o.wNCCI) << 8) | c.o.wBlock] = c.m.wHandle;
    uint8_t a[wire::kMaxMsgLen];
    size_t n = kLayout11.Write(c.o, a);
    if (n == 0 || !face_.Deliver(c.wAppl, std::vector<uint8_t>(a, a + n), c.aData)) {
        // No room for the block: it is given back at once.
        c.ev.Trace("\n\n==> CAPI 2.0: Datenblock verworfen (kein Platz)");
        mapHandle_.erase((uint32_t(c.o.wNCCI) << 8) | c.o.wBlock);
        Answer(c, k20DataB3);
    }
    return false;
}

// --- the helper ----------------------------------------------------------------

// What a run of the connection knows between two frames of the helper.
struct Capi20Connection::RunState {
    LineEvents& ev;
    std::string strReason;
    bool bStarted = false;
    bool bAnnounce = false;  // Connected() is due once the registrations are back
    bool bGone = false;
};

// One frame of the helper: its opcode and its handler, which reads the
// frame behind the opcode and its word and returns false when no frame is
// to be read after it. Frames of other opcodes are passed over.
struct Capi20Connection::HelperRoute {
    using Handler = bool (Capi20Connection::*)(capi::CodingReader& r,
                                               const std::vector<uint8_t>& aFrame, RunState& st);
    uint8_t cOp;
    Handler fn;
};

// Handles all complete frames received so far. A handler returning false stops the loop even if
// more are buffered, since the run is over by then.
void Capi20Connection::ReadFrames(RunState& st) {
    using C = Capi20Connection;
    static const HelperRoute kRoutes[] = {
        {kHelperStarted, &C::HelperStarted}, {kHelperRegistered, &C::HelperRegistered},
        {kHelperMessage, &C::HelperMessage}, {kHelperPutFailed, &C::HelperPutFailed},
        {kHelperLost, &C::HelperLost},
    };
    std::vector<uint8_t> aFrame;
    while (channel_.NextFrame(aFrame)) {
        capi::CodingReader r(aFrame.data(), aFrame.size());
        const uint8_t cOp = r.GetByte();
        r.GetDword();
        for (const HelperRoute& route : kRoutes)
            if (route.cOp == cOp && !(this->*route.fn)(r, aFrame, st)) return;
    }
}

bool Capi20Connection::HelperStarted(capi::CodingReader& r, const std::vector<uint8_t>&,
                                     RunState& st) {
    uint16_t wInfo = r.GetWord();
    uint16_t nCtrl = r.GetWord();
    if (!r.bOk() || wInfo != 0) {
        st.strReason = "CAPI nicht erreichbar (Info " + Hex(wInfo) + ")";
        st.bGone = true;
        return false;
    }
    // Brings the count into 1 to 8: 0 becomes 1 and 12 becomes 8. SendListens sends one LISTEN for
    // each, and at least one has to go out for a confirmation to come back.
    nControllers_ = nCtrl ? (nCtrl > 8 ? 8 : nCtrl) : 1;
    st.bStarted = true;
    // Every registration now is registered again; the work that waited
    // follows (a REGISTER in it is one of those).
    auto work = face_.TakeWork();
    // The queued work was taken before this list is read. A registration made in between is thus
    // covered here, and its own REGISTER, met later, is skipped by DoWork.
    for (auto& [w, p] : face_.Registrations()) SendRegister(w);
    st.bAnnounce = true;
    for (auto& w : work) DoWork(w, st.ev);
    return true;
}

bool Capi20Connection::HelperRegistered(capi::CodingReader& r, const std::vector<uint8_t>&,
                                        RunState& st) {
    uint16_t wAppl = r.GetWord();
    uint16_t wInfo = r.GetWord();
    uint16_t wAppl20 = r.GetWord();
    auto it = mapAppl20_.find(wAppl);
    // The registration was released before the answer came, or the frame is too short; either way
    // the helper is read on.
    if (!r.bOk() || it == mapAppl20_.end()) return true;
    if (wInfo != 0 || wAppl20 == 0) {
        st.ev.Trace("\n\n==> CAPI 2.0: Registrierung abgelehnt (" + Hex(wInfo) + ")");
        // The requests that waited get their confirmation.
        for (auto& w : mapWaiting_[wAppl]) {
            // Responses of the program expect no confirmation, so just the requests are answered.
            // 0x1001 is used when the helper gave no id and no reason either.
            wire::Request a;
            if (kLayout11.Read(w.aMsg.data(), w.aMsg.size(), a) == 0 && a.cSub == wire::kSubReq)
                Confirm(wAppl, a.cCommand, a.wMsgNr, a.wId, wInfo ? wInfo : 0x1001);
        }
        mapWaiting_.erase(wAppl);
        // With the entry gone, later messages of this application are dropped in DoWork, and
        // AnnounceWhenBack does not wait for it any longer.
        mapAppl20_.erase(it);
        return true;
    }
    // Both directions must be entered before the listens and the waiting messages go out, as Put20
    // drops anything for an application whose id is still 0.
    it->second = wAppl20;
    mapAppl11_[wAppl20] = wAppl;
    SendListens(wAppl, 0, 0, true);
    // The list is moved out and its entry erased first, so AnnounceWhenBack sees nothing waiting
    // here after the replay.
    auto waiting = std::move(mapWaiting_[wAppl]);
    mapWaiting_.erase(wAppl);
    for (auto& w : waiting) FromProgram(wAppl, w.aMsg, w.aData, st.ev);
    return true;
}

bool Capi20Connection::HelperMessage(capi::CodingReader& r, const std::vector<uint8_t>& aFrame,
                                     RunState& st) {
    uint16_t wAppl20 = r.GetWord();
    wire::FrameBlock msg = wire::ReadBlock(r, aFrame.data());
    wire::FrameBlock data = wire::ReadBlock(r, aFrame.data());
    if (!r.bOk()) return true;
    // The blocks point into aFrame, which the next frame overwrites; FromLine therefore gets
    // copies.
    FromLine(wAppl20, std::vector<uint8_t>(msg.pData, msg.pData + msg.nLen),
             std::vector<uint8_t>(data.pData, data.pData + data.nLen), st.ev);
    return true;
}

bool Capi20Connection::HelperPutFailed(capi::CodingReader& r, const std::vector<uint8_t>&,
                                       RunState& st) {
    r.GetWord();  // libcapi20's application id
    uint16_t wInfo = r.GetWord();
    st.ev.Trace("\n\n==> CAPI 2.0: PutMessage abgelehnt (" + Hex(wInfo) + ")");
    return true;
}

bool Capi20Connection::HelperLost(capi::CodingReader& r, const std::vector<uint8_t>& aFrame,
                                  RunState& st) {
    wire::FrameBlock text = wire::ReadBlock(r, aFrame.data());
    st.strReason.assign(reinterpret_cast<const char*>(text.pData), text.nLen);
    // The reason must not stay empty, or Run would replace it with its text for a helper that
    // ended without a word.
    if (st.strReason.empty()) st.strReason = "Verbindung verloren";
    st.bGone = true;
    return false;
}

// Connected once the registrations and their listens are back.
void Capi20Connection::AnnounceWhenBack(RunState& st) {
    // Called after each round of frames. It holds back while a listen is unconfirmed, messages are
    // parked or a registration is unanswered. bAnnounce is cleared afterwards, so Connected()
    // comes once per run.
    if (!st.bAnnounce || !mapListenWait_.empty() || !mapWaiting_.empty()) return;
    for (auto& [w, w20] : mapAppl20_)
        if (w20 == 0) return;
    st.bAnnounce = false;
    st.ev.Connected();
}

// One connection from start to end: it blocks until stop, loss or error and returns the reason as
// text. Failures before the loop return directly, since there is no helper to stop yet and no
// trace set. Reconnecting is left to the caller.
std::string Capi20Connection::Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) {
    RunState st{ev, {}};
    if (!bHostUsable(Host(s))) return "ung\xFCltiger Rechnername";
    if (!Spawn(&st.strReason)) return st.strReason;
    // Only this thread delivers, and only while it runs.
    face_.SetTrace([&ev](const std::string& str) { ev.Trace(str); });
    {
        wire::FrameWriter f(kHelperStart, 0);
        f.Text(Host(s));
        f.Word(Host(s).empty() ? 0 : Port(s));
        Send(f.Data(), f.Size());
    }
    const auto tStart = std::chrono::steady_clock::now();
    for (;;) {
        // While the program's backlog is full the helper is not read: its
        // pipe and libcapi20's queue hold the rest.
        const bool bHold = face_.bHoldBack();
        // With events set to 0, poll still reports a hang-up or an error, so a dead helper is
        // noticed even while reading is held back.
        pollfd aPoll[3] = {{channel_.Fd(), short(bHold ? 0 : POLLIN), 0},
                           {stop.Fd(), POLLIN, 0},
                           {face_.WorkSignal().Fd(), POLLIN, 0}};
        // Until the helper has started, the program's work waits.
        int nRc = poll(aPoll, st.bStarted ? 3 : 2, bHold ? 20 : 200);
        // An interrupted poll leaves the revents at 0, and the turn goes on with just its timed
        // checks.
        if (nRc < 0 && errno != EINTR) {
            st.strReason = std::strerror(errno);
            break;
        }
        // Tested before the helper's frames are read, so a stop is not delayed by a busy line.
        if (aPoll[1].revents) {
            st.strReason = "beendet";
            break;
        }
        if (!st.bStarted &&
            std::chrono::steady_clock::now() - tStart > std::chrono::milliseconds(kAnswerMs)) {
            st.strReason = "keine Antwort";
            break;
        }
        st.bGone = false;
        // Even when the channel has ended, the frames already received are still handled below. A
        // reason the helper sent last is thus kept in preference to the general text.
        if (aPoll[0].revents) st.bGone = !channel_.ReadAvailable();
        ReadFrames(st);
        AnnounceWhenBack(st);
        if (st.bGone || channel_.bBroken()) {
            if (st.strReason.empty()) st.strReason = "Hilfsprozess beendet";
            break;
        }
        if (st.bStarted && aPoll[2].revents)
            for (auto& w : face_.TakeWork()) DoWork(w, ev);
        EndStaleCalls(ev);
    }
    // The order matters. Stop ends the helper before EndCalls reports the calls as gone. The trace
    // is taken back last, because deliveries may still use it, but before returning, because it
    // holds a reference to ev.
    Stop();
    EndCalls();
    face_.SetTrace({});
    return st.strReason;
}

}  // namespace lines
