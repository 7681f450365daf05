// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange program's loop: one thread, poll over the socket and its
// clients, the exchange's timers between.
#include "sim/sim_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "capi/capi_coding.h"
#include "sim/call_monitor_feed.h"
#include "sim/remote_capi_server.h"
#include "wire/frame_channel.h"
#include "wire/frame_ops.h"
#include "wire/frame_writer.h"

namespace sim {

namespace {

// Runs the exchange in one thread: Lauf opens the log and sockets, then repeats poll, client
// input, the exchange's Tick and the sending of late results until a signal sets the flag. PollFds
// fixes the order of the descriptors, and ServeClients and the two TCP services find their share
// by the indexes it notes. Bearbeite turns a frame into a call on v_ and queues the reply; calls
// and waits are answered later, from mapTicketSeq_ and aWaits_. Those keep numbers, not pointers,
// because a client may go before its answer is ready.
volatile sig_atomic_t g_bEnde = 0;

void BeiSignal(int) {
    // Setting a flag is all a handler may do here; Lauf tests it each round, and poll waits 20 ms
    // at most, so even a signal that lands just before poll is noticed soon.
    g_bEnde = 1;
}

int64_t JetztMs() {
    timespec ts;
    // The monotonic clock does not jump when the wall clock is set, so ring and hold times stay
    // right.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 5 s and 250000000 ns give 5250. The cast comes before the multiplication so that it is done
    // in 64 bits.
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The exchange takes its date element from here: two-digit fields with a dash before the time, 14
// characters.
std::string Ortszeit() {
    time_t t = time(nullptr);
    tm tmJetzt{};
    localtime_r(&t, &tmJetzt);
    char a[32];
    strftime(a, sizeof a, "%d.%m.%y-%H:%M", &tmJetzt);
    return a;
}

// The call monitor's form of the time, with a space and seconds; 17 characters, well inside the
// buffer.
std::string RouterDatum() {
    time_t t = time(nullptr);
    tm tmJetzt{};
    localtime_r(&t, &tmJetzt);
    char a[32];
    strftime(a, sizeof a, "%d.%m.%y %H:%M:%S", &tmJetzt);
    return a;
}

// The demo's callers: with and without leading zero, several EAZs and
// services, and one that withholds its number. The first three are, for the
// demo's caller directory, a named, an unknown and a refused caller, so that
// a short demo shows all three.
struct DemoRuf {
    // Empty for a withheld number; Demo tests the first character, so this must not be null.
    const char* pszVon;
    // An ASCII digit, or 0 for a call without EAZ, which then carries no called number either.
    uint8_t cEAZ;
    uint8_t cSI;
};
constexpr DemoRuf kDemo[] = {
    {"0891234567", '1', 1}, {"04012345678", '2', 1}, {"069555123", 0, 1},   {"301234567", '2', 1},
    {"", '1', 1},           {"0711987654", '3', 7},  {"892345678", '1', 1}, {"0221777888", '5', 7},
};

}  // namespace

struct SimServer::Klient {
    int nId = 0;
    int nPid = 0;  // the process behind the connection
    FrameChannel kanal;
    explicit Klient(int fd) : kanal(fd) {}
};

// Both callbacks into v_ hold this object's address or plain functions, so a SimServer must stay
// where it was built. Log drops lines until Open has opened the file.
SimServer::SimServer(const Optionen& o) : o_(o), v_(o.e, JetztMs, Ortszeit) {
    v_.SetzeWireLog(
        [this](const char* psz, uint16_t w, const uint8_t* p, size_t n) { Log(psz, w, p, n); });
}

// The clients and TCP services go while v_ still exists, since the remote server was given a
// reference to it.
SimServer::~SimServer() {
    mapKlient_.clear();
    pFeed_.reset();
    pRemote_.reset();
    // The path is removed only if this object listens on it; a start that failed to listen leaves
    // the path alone.
    if (fdLausch_ >= 0) {
        close(fdLausch_);
        unlink(o_.strSocket.c_str());
    }
    if (fdLog_ >= 0) close(fdLog_);
}

// One line per message: direction, application id, then the bytes in hex, so 0x3f from application
// 1 on its way in reads "put 1 3f".
void SimServer::Log(const char* pszRichtung, uint16_t wApplId, const uint8_t* p, size_t n) {
    if (fdLog_ < 0) return;
    std::string s = std::string(pszRichtung) + " " + std::to_string(wApplId);
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < n; ++i) {
        s += ' ';
        s += kHex[p[i] >> 4];
        s += kHex[p[i] & 15];
    }
    s += "\r\n";
    // The line goes out in a single write on an O_APPEND file, which keeps it in one piece. A
    // failed write is ignored so that logging cannot stop the line.
    ssize_t nRc = write(fdLog_, s.data(), s.size());
    (void)nRc;
}

// The descriptors of one poll: the listening socket first, then the
// clients (their ids in aIds), the call monitor's and the remote CAPI's.
struct SimServer::PollSet {
    std::vector<pollfd> aPoll;
    // aIds[i - 1] belongs to aPoll[i], because the listening socket takes place 0.
    std::vector<int> aIds;
    // First descriptor of the call monitor and at the same time the end of the clients' range.
    size_t iFeed = 0;
    size_t iRemote = 0;
};

int SimServer::Lauf() {
    if (!Open()) return 1;
    struct sigaction sa {};
    sa.sa_handler = BeiSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // Without this, writing to a client that has closed its end would kill the process instead of
    // returning an error.
    signal(SIGPIPE, SIG_IGN);
    // The first demo call is due after one second at most: 7000 gives 1000 ms, 500 stays 500.
    tDemo_ = JetztMs() + (o_.nDemoMs < 1000 ? o_.nDemoMs : 1000);

    std::vector<uint8_t> aFrame;
    while (!g_bEnde) {
        PollSet set = PollFds();
        // The timeout is capped at 20 ms because the exchange's timers advance only when the loop
        // comes round; waiting indications shorten it further.
        int nRc = poll(set.aPoll.data(), set.aPoll.size(), v_.Wartezeit(20));
        // An interrupted poll goes on through the round with nothing to read, and the loop
        // condition then sees the flag.
        if (nRc < 0 && errno != EINTR) break;
        if (nRc > 0) {
            // Clients accepted here are not in this round's set; they are served from the next
            // poll on.
            if (set.aPoll[0].revents & POLLIN) Annehmen();
            ServeClients(set, aFrame);
        }
        if (pFeed_) {
            if (nRc > 0) pFeed_->Handle(set.aPoll, set.iFeed);
            pFeed_->Tick(JetztMs());
        }
        if (pRemote_ && nRc > 0) pRemote_->Handle(set.aPoll, set.iRemote);
        // Tick fills the queues before Deliver runs, and calls it ends leave results that
        // Ergebnisse picks up in the same round.
        v_.Tick();
        if (pRemote_) pRemote_->Deliver();
        if (o_.bDemo) Demo();
        Ergebnisse();
        if (!aWaits_.empty()) AnswerWaits();
        // Last in the round, since the answers queued just before may have been too much for a
        // channel.
        DropStalledClients();
    }
    return 0;
}

bool SimServer::Open() {
    std::string strFehler;
    if (!o_.strWireLog.empty()) {
        // Earlier logs are kept and appended to; the mode leaves a new file readable by its owner
        // alone.
        fdLog_ = open(o_.strWireLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fdLog_ < 0) {
            std::fprintf(stderr, "isdnsim: cannot open the wire log %s: %s\n",
                         o_.strWireLog.c_str(), std::strerror(errno));
            return false;
        }
    }
    fdLausch_ = FrameChannel::Listen(o_.strSocket, &strFehler);
    if (fdLausch_ < 0) {
        std::fprintf(stderr, "isdnsim: %s\n", strFehler.c_str());
        return false;
    }
    if (o_.nCallMonitorPort >= 0) {
        pFeed_ = std::make_unique<CallMonitorFeed>(o_.e.strEigeneNummer, RouterDatum);
        if (!pFeed_->Listen(o_.strBind, uint16_t(o_.nCallMonitorPort), &strFehler)) {
            std::fprintf(stderr, "isdnsim: %s\n", strFehler.c_str());
            return false;
        }
        // Set once the feed listens. The callback uses pFeed_ unchecked, so the feed has to stay
        // until no more calls are handled.
        v_.SetCallObserver([this](const Vermittlung::CallEvent& ev) { pFeed_->OnCall(ev); });
    }
    if (o_.nRemoteCapiPort >= 0) {
        pRemote_ = std::make_unique<RemoteCapiServer>(v_, o_.e.strEigeneNummer);
        if (!pRemote_->Listen(o_.strBind, uint16_t(o_.nRemoteCapiPort), &strFehler)) {
            std::fprintf(stderr, "isdnsim: %s\n", strFehler.c_str());
            return false;
        }
    }
    return true;
}

// With two clients the set holds the listener at 0, the clients at 1 and 2, and iFeed is 3. Handle
// and ServeClients rely on this order.
SimServer::PollSet SimServer::PollFds() const {
    PollSet set;
    set.aPoll.push_back({fdLausch_, POLLIN, 0});
    for (auto& [n, pk] : mapKlient_) {
        short nEvents = POLLIN;
        // POLLOUT is asked for only while output waits; an idle socket is nearly always writable
        // and would make poll return at once.
        if (pk->kanal.bWantsWrite()) nEvents |= POLLOUT;
        set.aPoll.push_back({pk->kanal.Fd(), nEvents, 0});
        set.aIds.push_back(n);
    }
    set.iFeed = set.aPoll.size();
    if (pFeed_) pFeed_->AddPollFds(set.aPoll);
    set.iRemote = set.aPoll.size();
    if (pRemote_) pRemote_->AddPollFds(set.aPoll);
    return set;
}

void SimServer::ServeClients(const PollSet& set, std::vector<uint8_t>& aFrame) {
    for (size_t i = 1; i < set.iFeed; ++i) {
        auto it = mapKlient_.find(set.aIds[i - 1]);
        if (it == mapKlient_.end() || !set.aPoll[i].revents) continue;
        Klient& k = *it->second;
        bool bWeg = false;
        if (set.aPoll[i].revents & POLLOUT) bWeg = !k.kanal.WriteMore();
        if (set.aPoll[i].revents & (POLLIN | POLLHUP | POLLERR)) {
            // The read stands first in the condition so that it runs even after a failed write:
            // frames that arrived before the hang-up are still handled.
            bWeg = !k.kanal.ReadAvailable() || bWeg;
            while (k.kanal.NextFrame(aFrame)) Bearbeite(k, aFrame);
            if (k.kanal.bBroken()) bWeg = true;
        }
        // Answers just queued are sent at once instead of after another poll.
        if (k.kanal.bWantsWrite() && !k.kanal.WriteMore()) bWeg = true;
        if (bWeg) {
            // The id is copied because k dies with the map entry. The client goes before KlientWeg
            // ends its calls, so their results find nobody to answer.
            int nId = k.nId;
            mapKlient_.erase(it);
            v_.KlientWeg(nId);
        }
    }
}

// ServeClients looks only at clients with events; this also catches a silent one whose channel
// broke while results or waits were queued to it.
void SimServer::DropStalledClients() {
    for (auto it = mapKlient_.begin(); it != mapKlient_.end();) {
        // Output that piles up belongs to a client that stopped reading.
        if (it->second->kanal.bBroken()) {
            int nId = it->first;
            it = mapKlient_.erase(it);
            v_.KlientWeg(nId);
        } else {
            ++it;
        }
    }
}

void SimServer::Annehmen() {
    for (;;) {
        // Loops until accept4 fails, so the listening socket must not block, or the whole exchange
        // would stand still here.
        int fd = accept4(fdLausch_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int nPid = 0;
        if (!FrameChannel::bPeerIsOwnUser(fd, &nPid)) {
            close(fd);  // only this user's programs may use the line
            continue;
        }
        auto pk = std::make_unique<Klient>(fd);
        // Ids count up and are not handed out again, so a late result cannot reach a newer client.
        pk->nId = nNaechster_++;
        pk->nPid = nPid;
        mapKlient_[pk->nId] = std::move(pk);
    }
}

// One driver's or command line's request being answered: the frame's
// reader past the operation and sequence number, and the answer frame.
struct SimServer::Request {
    Klient& k;
    capi::CodingReader& r;
    const uint8_t* pFrame;
    // A handler that answers later keeps this and the client's id; the references above end with
    // Bearbeite.
    uint32_t dwSeq;
    FrameWriter& a;
};

void SimServer::Bearbeite(Klient& k, const std::vector<uint8_t>& aFrame) {
    // The handler of each operation; it fills the answer and says whether
    // it goes out now (false: an unreadable request, or one answered later).
    struct Handler {
        uint8_t cOp;
        bool (SimServer::*pfn)(Request&);
    };
    static constexpr Handler kHandlers[] = {
        {kOpInstalled, &SimServer::OnInstalled},
        {kOpRegister, &SimServer::OnRegister},
        {kOpRelease, &SimServer::OnRelease},
        {kOpPut, &SimServer::OnPut},
        {kOpGet, &SimServer::OnGet},
        {kOpSignal, &SimServer::OnSignal},
        {kOpWait, &SimServer::OnWait},
        {kOpCall, &SimServer::OnCall},
        {kOpDate, &SimServer::OnDate},
        {kOpStatus, &SimServer::OnStatus},
        {kOpFault, &SimServer::OnFault},
    };
    // A frame starts with one byte of operation and four of sequence number; a shorter one gets no
    // answer.
    capi::CodingReader r(aFrame.data(), aFrame.size());
    const uint8_t cOp = r.GetByte();
    const uint32_t dwSeq = r.GetDword();
    if (!r.bOk()) return;
    // The line answers the drivers nothing (a wait is no driver entry).
    if (cOp < kOpCall && cOp != kOpWait && v_.bDown()) return;
    for (const Handler& h : kHandlers) {
        if (h.cOp != cOp) continue;
        FrameWriter a(kOpReply, dwSeq);
        Request q{k, r, aFrame.data(), dwSeq, a};
        if ((this->*h.pfn)(q) && a.bOk()) k.kanal.Queue(a.Data(), a.Size());
        // An operation missing from the table falls out of the loop and stays unanswered.
        return;
    }
}

bool SimServer::OnInstalled(Request& q) {
    q.a.Word(0);
    return true;
}

bool SimServer::OnRegister(Request& q) {
    capi::CodingReader& r = q.r;
    Vermittlung::AnmeldeDaten d;
    d.cVersion = r.GetByte();
    d.nQueue = r.GetWord();
    d.nLevel3 = r.GetWord();
    d.nSlots = r.GetWord();
    d.nDataLen = r.GetWord();
    d.dwBase = r.GetDword();
    d.dwMsgArea = r.GetDword();
    uint16_t wId = 0;
    // A cut-off request does not reach the exchange; the client gets the refusal with id 0.
    uint16_t wRc = r.bOk() ? v_.Register(q.k.nId, d, &wId) : kInfoRegister;
    q.a.Word(wRc);
    q.a.Word(wId);
    return true;
}

bool SimServer::OnRelease(Request& q) {
    q.a.Word(v_.Release(q.r.GetWord()));
    return true;
}

bool SimServer::OnPut(Request& q) {
    uint16_t wId = q.r.GetWord();
    FrameBlock msg = ReadBlock(q.r, q.pFrame);
    uint8_t cDaten = q.r.GetByte();
    FrameBlock data = ReadBlock(q.r, q.pFrame);
    if (!q.r.bOk()) return false;
    q.a.Word(v_.Put(q.k.nId, wId, msg.pData, msg.nLen, cDaten, data.pData, data.nLen));
    return true;
}

bool SimServer::OnGet(Request& q) {
    Vermittlung::Abholung ab;
    uint16_t wRc = v_.Get(q.k.nId, q.r.GetWord(), ab);
    // The four fields go out whatever the result, so the client reads one layout; without a
    // message the blocks are empty.
    q.a.Word(wRc);
    q.a.Block(ab.aMsg.data(), ab.aMsg.size());
    q.a.Block(ab.aData.data(), ab.aData.size());
    q.a.Dword(ab.dwDataOffset);
    return true;
}

bool SimServer::OnSignal(Request& q) {
    q.a.Word(v_.Signal(q.k.nId, q.r.GetWord()));
    return true;
}

bool SimServer::OnWait(Request& q) {
    const uint16_t wApplId = q.r.GetWord();
    const uint32_t nSeen = q.r.GetDword();
    if (!q.r.bOk()) return false;
    // Only a connection of the registering process may wait on it.
    int nOwner = 0;
    uint32_t nQueued = 0;
    auto itOwner = mapKlient_.end();
    // The wait may come over another connection than the registration, so the process ids are
    // compared, not the client ids.
    if (v_.QueuedCount(wApplId, nOwner, nQueued)) itOwner = mapKlient_.find(nOwner);
    if (itOwner == mapKlient_.end() || itOwner->second->nPid != q.k.nPid) {
        q.a.Word(kInfoApplId);
        q.a.Dword(0);
        return true;
    }
    aWaits_.push_back(Wait{q.k.nId, q.dwSeq, wApplId, nSeen});
    // The count may already differ: with nSeen 3 and 4 queued the answer goes out here, with 3 the
    // wait stays parked.
    AnswerWaits();
    return false;
}

bool SimServer::OnCall(Request& q) {
    capi::CodingReader& r = q.r;
    Vermittlung::Anrufwunsch w;
    w.nrVon.bPresent = r.GetByte() != 0;
    w.nrVon.cType = r.GetByte();
    FrameBlock von = ReadBlock(r, q.pFrame);
    w.cEAZ = r.GetByte();
    w.cSI = r.GetByte();
    w.cASI = r.GetByte();
    w.nRingMs = int(r.GetDword());
    w.nHaltMs = int(r.GetDword());
    if (!r.bOk()) return false;
    w.nrVon.strDigits.assign(reinterpret_cast<const char*>(von.pData), von.nLen);
    mapTicketSeq_[v_.Anruf(w, q.k.nId)] = q.dwSeq;
    // A call nobody listens for has ended inside Anruf already; its ticket is stored by now, so
    // the answer can leave at once.
    Ergebnisse();
    return false;  // answered when the call ends
}

bool SimServer::OnDate(Request& q) {
    uint8_t cOrtszeit = q.r.GetByte();
    FrameBlock text = ReadBlock(q.r, q.pFrame);
    if (!q.r.bOk()) return false;
    if (cOrtszeit)
        v_.DatumOrtszeit();
    else
        v_.SetzeDatum(std::string(reinterpret_cast<const char*>(text.pData), text.nLen));
    q.a.Word(0);
    return true;
}

bool SimServer::OnStatus(Request& q) {
    q.a.Word(0);
    q.a.Text(v_.Status());
    return true;
}

bool SimServer::OnFault(Request& q) {
    uint8_t cArt = q.r.GetByte();
    uint32_t dwWert = q.r.GetDword();
    if (!q.r.bOk()) return false;
    q.a.Word(InjectFault(cArt, dwWert) ? 0 : 1);
    return true;
}

bool SimServer::InjectFault(uint8_t cArt, uint32_t dwWert) {
    switch (cArt) {
        case kFaultListenInfo:
            v_.FehlerListenInfo(uint16_t(dwWert));
            return true;
        case kFaultRegisterZero:
            v_.FehlerRegisterZero(dwWert);
            return true;
        case kFaultLoseNext:
            v_.FehlerLoseNext();
            return true;
        case kFaultDown:
            v_.FehlerDown(int(dwWert));
            return true;
        case kFaultDropTcp:
            // The TCP services may not be running; the fault still counts as injected.
            if (pFeed_) pFeed_->DropClients();
            if (pRemote_) pRemote_->DropClients();
            return true;
        case kFaultRefuseTcp:
            if (pFeed_) pFeed_->Refuse(JetztMs(), int(dwWert));
            return true;
        default:
            return false;
    }
}

void SimServer::AnswerWaits() {
    std::erase_if(aWaits_, [this](const Wait& w) {
        auto it = mapKlient_.find(w.nClient);
        if (it == mapKlient_.end()) return true;
        int nOwner = 0;
        uint32_t nQueued = 0;
        const bool bThere = v_.QueuedCount(w.wApplId, nOwner, nQueued);
        // Tested for a difference, not for more: an id given out anew starts a fresh count that
        // may be lower.
        if (bThere && nQueued == w.nSeen) return false;
        FrameWriter a(kOpReply, w.dwSeq);
        a.Word(bThere ? 0 : kInfoApplId);
        a.Dword(nQueued);
        it->second->kanal.Queue(a.Data(), a.Size());
        return true;
    });
}

void SimServer::Ergebnisse() {
    for (const auto& e : v_.Ergebnisse()) {
        auto itSeq = mapTicketSeq_.find(e.nTicket);
        if (itSeq == mapTicketSeq_.end()) continue;
        uint32_t dwSeq = itSeq->second;
        // Removed before the client is looked up, so a vanished client leaves no entry behind.
        mapTicketSeq_.erase(itSeq);
        auto it = mapKlient_.find(e.nKlient);
        if (it == mapKlient_.end()) continue;
        FrameWriter a(kOpReply, dwSeq);
        a.Word(0);
        a.Text(e.strErgebnis);
        it->second->kanal.Queue(a.Data(), a.Size());
    }
}

void SimServer::Demo() {
    int64_t t = JetztMs();
    if (t < tDemo_) return;
    // The first demo call waits for a listener (an application or a call
    // monitor client), so a monitor that starts slowly still shows the demo
    // from its first caller on.
    if (nDemo_ == 0 && !v_.bHatHoerer() && !(pFeed_ && pFeed_->HasClients())) return;
    // Counted from now, so a loop that was held up does not send several calls in a row.
    tDemo_ = t + o_.nDemoMs;
    // After the eighth caller the list starts again.
    const DemoRuf& d = kDemo[nDemo_++ % (sizeof kDemo / sizeof kDemo[0])];
    Vermittlung::Anrufwunsch w;
    w.nrVon.bPresent = d.pszVon[0] != 0;
    w.nrVon.cType = 0x21;
    w.nrVon.strDigits = d.pszVon;
    w.cEAZ = d.cEAZ;
    w.cSI = d.cSI;
    // With 7000 ms between calls this rings for 4666 ms, so an unanswered call is over before the
    // next.
    w.nRingMs = o_.nDemoMs * 2 / 3;
    w.nHaltMs = 3000;
    // No client waits for a demo call; its ticket is not in mapTicketSeq_ and Ergebnisse skips the
    // result.
    v_.Anruf(w, -1);
}

}  // namespace sim
