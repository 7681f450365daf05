// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange of the simulated line: registrations, offers, calls, the B
// channel, information elements and faults, and the table that hands each
// request or response to the handler of its command group (the B3 group's
// handlers are in vermittlung_b3.cpp).
#include "sim/vermittlung.h"

#include <algorithm>
#include <cstdio>

#include "capi/capi_coding.h"
#include "sim/vermittlung_zustand.h"
#include "wire/capi11_layout.h"
#include "wire/capi20_layout.h"
#include "wire/frame_ops.h"
#include "wire/si_cip.h"

namespace sim {

namespace {

// Simulates a line with two B channels between CAPI applications and made-up callers. Put decodes
// a message, FindRoute and FindTarget pick its handler and leg, and the handler confirms straight
// into the application's queue. Indications wait in an outbox until Tick moves them to the queue
// that Get empties. A Ruf is a call, a Bein one application's leg of it; they refer to each other
// by number because RufEnde and BeinEnde erase entries in mid-work. Time passes only in Tick,
// which Put, Get and Status also run.
const Capi11Layout kLayout11;
// Registrations keep a pointer to one of the two layouts, so these are shared and must hold no
// state of a single application.
const Capi20Layout kFormat20;

// Ids run from 1 to 240; 0 stands for no registration.
constexpr uint16_t kMaxAppl = 240;
constexpr size_t kMaxWarte = 512;  // indications waiting for one application

}  // namespace

// Time comes in from outside: fnJetzt drives the timers and fnOrtszeit supplies the date text
// unless a fixed date is set.
Vermittlung::Vermittlung(const Einstellungen& e, std::function<Zeit()> fnJetzt,
                         std::function<std::string()> fnOrtszeit)
    : e_(e), fnJetzt_(std::move(fnJetzt)), fnOrtszeit_(std::move(fnOrtszeit)) {}

Vermittlung::~Vermittlung() = default;

// --- lookups and numbers -----------------------------------------------------

Vermittlung::Appl* Vermittlung::FindeAppl(uint16_t wApplId) {
    auto it = mapAppl_.find(wApplId);
    return it == mapAppl_.end() ? nullptr : it->second.get();
}

Vermittlung::Bein* Vermittlung::FindeBein(uint16_t wPLCI) {
    auto it = mapBein_.find(wPLCI);
    return it == mapBein_.end() ? nullptr : it->second.get();
}

// Null once the call has ended. Code that may have run RufEnde has to look the call up again
// instead of keeping its pointer.
Vermittlung::Ruf* Vermittlung::FindeRuf(uint32_t nRuf) {
    auto it = mapRuf_.find(nRuf);
    return it == mapRuf_.end() ? nullptr : it->second.get();
}

uint16_t Vermittlung::NeuePLCI(bool bCAPI20) {
    // CAPI 2.0 PLCIs carry their number in one byte; 1.1 ones in a word.
    const uint16_t wMax = bCAPI20 ? 0xFF : 0x7FFF;
    for (uint32_t i = 0; i < wMax; ++i) {
        // Goes on from the last number given, so a freed one is not reused at once. With a limit
        // of 255, 254 leads to 255 and 255 to 1; a 1.1 number 300 leads to 46.
        wNaechstePLCI_ = uint16_t(wNaechstePLCI_ % wMax + 1);
        if (!mapBein_.count(wNaechstePLCI_)) return wNaechstePLCI_;
    }
    // 0 means that the numbers are used up; callers must check for it.
    return 0;
}

uint16_t Vermittlung::Zustandsfehler(const Appl& app) const {
    return app.pFmt->bCAPI20() ? 0x2001 : 0x3204;
}

// Counted afresh from the calls, so there is no tally to keep in step. A self-call that was
// answered holds both channels and leaves 0.
int Vermittlung::FreieKanaele() const {
    int n = 2;
    for (auto& [i, pr] : mapRuf_) n -= pr->nKanaele;
    return n;
}

std::string Vermittlung::Datum() {
    return bDatumFest_ ? strDatum_ : fnOrtszeit_();
}

// --- delivering messages -----------------------------------------------------

void Vermittlung::InsQueue(Appl& app, Eintrag e) {
    // The fault swallows one message, whichever application it was for. A loss is kept twice:
    // bVerloren for the next Get, nVerloren as the total that Status prints.
    if (bLoseNext_ || app.queue.size() >= app.d.nQueue) {
        bLoseNext_ = false;
        app.bVerloren = true;
        ++app.nVerloren;
        return;
    }
    app.queue.push_back(std::move(e));
    // Get does not lower this count, so a waiting client notices a new message even if the queue
    // was emptied in between.
    ++app.nQueued;
}

// The answer takes over the request's command and message number, by which the application matches
// them. It skips the outbox and so overtakes waiting indications.
void Vermittlung::Bestaetige(Appl& app, const Request& a, Message m) {
    m.cSub = kSubConf;
    m.cCommand = a.cCommand;
    m.wApplId = app.wId;
    m.wMsgNr = a.wMsgNr;
    Eintrag e;
    // Written into a buffer of the largest size and then cut to the length the layout reports;
    // length 0 means there is nothing to queue.
    e.aMsg.resize(kMaxMsgLen);
    size_t n = app.pFmt->Write(m, e.aMsg.data());
    if (n == 0) return;
    e.aMsg.resize(n);
    InsQueue(app, std::move(e));
}

void Vermittlung::Melde(Appl& app, Message m, std::vector<uint8_t> aData) {
    m.cSub = kSubInd;
    m.wApplId = app.wId;
    if (app.outbox.size() >= kMaxWarte) {
        app.bVerloren = true;
        ++app.nVerloren;
        return;
    }
    // Message number and data buffer are assigned when Tick delivers the entry. The time kept here
    // decides when it has waited too long.
    app.outbox.push_back(Warte{std::move(m), std::move(aData), fnJetzt_()});
}

void Vermittlung::MeldeBein(Bein& b, Message m) {
    Appl* pApp = FindeAppl(b.wAppl);
    // The application may have been released while its leg was still known.
    if (!pApp) return;
    m.wPLCI = b.wPLCI;
    // A caller that has set an NCCI keeps it; otherwise the leg's own is filled in.
    if (m.wNCCI == 0) m.wNCCI = b.wNCCI;
    Melde(*pApp, std::move(m));
}

void Vermittlung::Tick() {
    const Zeit t = fnJetzt_();
    // Timers of the calls; a call may end and vanish while we look.
    std::vector<uint32_t> aRufe;
    // The numbers are copied first because RufEnde erases from mapRuf_, which would break a
    // running iteration.
    for (auto& [n, pr] : mapRuf_) aRufe.push_back(n);
    for (uint32_t n : aRufe) {
        Ruf* pr = FindeRuf(n);
        if (!pr) continue;
        // Only a call to the simulated far end is answered by timer; 0 means no answer is due, and
        // clearing it keeps Verbinde from running twice.
        if (pr->z == Ruf::Z::Klingelt && pr->bFernende && pr->tAntwort && t >= pr->tAntwort) {
            pr->tAntwort = 0;
            Verbinde(*pr);
        } else if (pr->z == Ruf::Z::Klingelt && !pr->bFernende && t >= pr->tKlingelEnde) {
            RufEnde(*pr, nullptr, CallEnd::NoAnswer, 0);
        } else if (pr->z == Ruf::Z::Verbunden && pr->tHaltEnde && t >= pr->tHaltEnde) {
            // Verbinde sets tHaltEnde for calls that no application placed; with 0 this end does
            // not come.
            RufEnde(*pr, nullptr, CallEnd::Normal, 0);
        }
    }
    // Charging units for the calls the line placed.
    for (auto& [w, pb] : mapBein_) {
        Bein& b = *pb;
        if (b.z != BeinZustand::Verbunden || !b.bAnrufer || !(b.dwInfoMask & 0x01)) continue;
        if (t < b.tEinheit) continue;
        // Counted from now: a late Tick adds one unit and does not make up for those missed.
        b.tEinheit = t + e_.nEinheitMs;
        ++b.nEinheiten;
        Message m;
        m.cCommand = kCmdInfo;
        m.wInfoNr = kInfoNrEinheiten;
        m.strElement = std::string(1, '\x01') + std::to_string(b.nEinheiten);
        MeldeBein(b, std::move(m));
    }
    // Indications that are due go into the queues, one per gap.
    for (auto& [w, pa] : mapAppl_) {
        Appl& app = *pa;
        // One place stays free for the confirmation of the application's
        // next request; an indication that finds no room for too long is lost.
        const size_t nPlatz = app.d.nQueue >= 2 ? app.d.nQueue - 1u : app.d.nQueue;
        // With a queue of 10, indications stop at 9 entries. Each break leaves the rest in the
        // outbox, so their order is kept.
        while (!app.outbox.empty()) {
            Warte& wt = app.outbox.front();
            if (app.queue.size() >= nPlatz) {
                // A full queue is borne for nHaltMs from the time the indication arose; after that
                // it is dropped and counted as lost.
                if (t - wt.tSeit < e_.nHaltMs) break;
                app.outbox.pop_front();
                app.bVerloren = true;
                ++app.nVerloren;
                continue;
            }
            // Keeps nGapMs between two indications to one application; with a gap of 0 whatever is
            // due goes out in one Tick.
            if (t - app.tLetzte < e_.nGapMs) break;
            Eintrag e;
            if (wt.m.cCommand == kCmdDataB3) {
                // The block needs a data buffer of the registration; one that
                // its application has not answered for long is taken back.
                Slot* ps = nullptr;
                for (auto& s : app.aSlots)
                    if (!s.bBelegt) {
                        ps = &s;
                        break;
                    }
                // No buffer is free: take the one held longest among those held for at least
                // nHaltMs.
                if (!ps)
                    for (auto& s : app.aSlots)
                        if (t - s.tSeit >= e_.nHaltMs && (!ps || s.tSeit < ps->tSeit)) ps = &s;
                // The block stays at the front and holds back what follows, so data and later
                // indications cannot change places.
                if (!ps && !app.aSlots.empty()) break;  // wait for a DATA_B3 RESP
                if (ps) {
                    size_t i = size_t(ps - app.aSlots.data());
                    *ps = Slot{true, wt.m.wNCCI, wt.m.wBlock, t};
                    // The buffers lie one after another behind dwMsgArea: with dwMsgArea 800 and
                    // nDataLen 130 the third one (i = 2) starts at 1060. The message carries
                    // dwBase plus this offset.
                    e.dwOffset = app.d.dwMsgArea + uint32_t(i) * app.d.nDataLen;
                    wt.m.dwData = app.d.dwBase + e.dwOffset;
                    e.aData = std::move(wt.aData);
                } else {
                    e.aData.clear();  // no buffers at all: the block cannot be placed
                    wt.m.wDataLen = 0;
                }
            }
            wt.m.wMsgNr = app.wIndNr;
            // Indications count from 0 to 0x7FFF and then begin at 0 again. Numbering at delivery
            // means that entries removed from the outbox leave no gap.
            app.wIndNr = uint16_t((app.wIndNr + 1) & 0x7FFF);
            e.aMsg.resize(kMaxMsgLen);
            size_t n = app.pFmt->Write(wt.m, e.aMsg.data());
            e.aMsg.resize(n);
            // wt refers to this entry and must not be used from here on.
            app.outbox.pop_front();
            app.tLetzte = t;
            if (n) InsQueue(app, std::move(e));
        }
    }
}

// Brings the caller back in time for the next indication: a gap of 5 turns 20 into 5, a gap of 0
// into 1 so that the loop does not spin. The other timers rely on nMax being small.
int Vermittlung::Wartezeit(int nMax) {
    for (auto& [w, pa] : mapAppl_)
        if (!pa->outbox.empty()) nMax = std::min(nMax, std::max(1, e_.nGapMs));
    return nMax;
}

// --- registrations -----------------------------------------------------------

uint16_t Vermittlung::Register(int nKlient, const AnmeldeDaten& d, uint16_t* pwApplId) {
    *pwApplId = 0;
    // Injected fault: this many registrations are refused, however sound their data.
    if (nRegisterZero_ > 0) {
        --nRegisterZero_;
        return kInfoRegister;
    }
    // A queue without a place could not take even a confirmation, so it is refused like an unknown
    // version.
    if (d.nQueue == 0 || (d.cVersion != 1 && d.cVersion != 2)) return kInfoRegister;
    uint16_t wId = 0;
    // Takes the lowest free id, so a released id comes back with the next registration.
    for (uint16_t w = 1; w <= kMaxAppl; ++w)
        if (!mapAppl_.count(w)) {
            wId = w;
            break;
        }
    if (wId == 0) return kInfoRegister;
    auto p = std::make_unique<Appl>();
    p->wId = wId;
    p->nKlient = nKlient;
    p->d = d;
    p->pFmt = d.cVersion == 2 ? static_cast<const MessageLayout*>(&kFormat20) : &kLayout11;
    // With a block length of 0 there are no buffers, and received data is then reported without
    // its contents.
    p->aSlots.resize(d.nDataLen ? d.nSlots : 0);
    mapAppl_[wId] = std::move(p);
    *pwApplId = wId;
    return 0;
}

void Vermittlung::Vergiss(Appl& app) {
    // Its calls: a call it placed or answered is cleared for the others, an
    // offer it held is simply dropped.
    std::vector<uint16_t> aBeine;
    // Collected first, because ending a call can erase legs.
    for (auto& [w, pb] : mapBein_)
        if (pb->wAppl == app.wId) aBeine.push_back(w);
    for (uint16_t w : aBeine) {
        Bein* pb = FindeBein(w);
        // Ending the call of an earlier leg may have removed this one.
        if (!pb) continue;
        Ruf* pr = FindeRuf(pb->nRuf);
        // Only a leg that placed or answered the call ends it. If the leg was merely offered the
        // call, the others go on ringing.
        if (pb->z != BeinZustand::Getrennt && pr && pr->z != Ruf::Z::Beendet &&
            (pb->bAnrufer || pr->wAngenommen == pb->wPLCI)) {
            RufEnde(*pr, pb, CallEnd::Normal, 0);
            pr = nullptr;  // the call is gone with it
        }
        if (pr) {
            auto& a = pr->aAngebote;
            // The offer leaves the call's list, so a later leg with the same number is not taken
            // for it.
            a.erase(std::remove(a.begin(), a.end(), w), a.end());
        }
        // The application is going and will send no DISCONNECT response, so its leg is erased
        // straight away.
        mapBein_.erase(w);
    }
}

uint16_t Vermittlung::Release(uint16_t wApplId) {
    Appl* pApp = FindeAppl(wApplId);
    if (!pApp) return kInfoApplId;
    // Vergiss needs the registration to clear its calls, so the entry is erased afterwards.
    Vergiss(*pApp);
    mapAppl_.erase(wApplId);
    return 0;
}

void Vermittlung::KlientWeg(int nKlient) {
    std::vector<uint16_t> aIds;
    // The ids are gathered first because Release erases from the map being walked.
    for (auto& [w, pa] : mapAppl_)
        if (pa->nKlient == nKlient) aIds.push_back(w);
    for (uint16_t w : aIds) Release(w);
    // The command line that offered a call has hung up.
    std::vector<uint32_t> aRufe;
    for (auto& [n, pr] : mapRuf_)
        if (pr->nKlient == nKlient) aRufe.push_back(n);
    for (uint32_t n : aRufe) {
        Ruf* pr = FindeRuf(n);
        if (!pr) continue;
        // Detached before the call ends, so that its result names no client.
        pr->nKlient = -1;
        if (pr->z != Ruf::Z::Beendet) RufEnde(*pr, nullptr, CallEnd::Normal, 0);
    }
}

bool Vermittlung::QueuedCount(uint16_t wApplId, int& nClient, uint32_t& nQueued) {
    Appl* pApp = FindeAppl(wApplId);
    if (!pApp) return false;
    nClient = pApp->nKlient;
    // The number queued since registration, not the present length of the queue.
    nQueued = pApp->nQueued;
    return true;
}

uint16_t Vermittlung::Signal(int nKlient, uint16_t wApplId) {
    Appl* pApp = FindeAppl(wApplId);
    return (!pApp || pApp->nKlient != nKlient) ? kInfoApplId : 0;
}

// --- the two message directions ----------------------------------------------

uint16_t Vermittlung::Put(int nKlient, uint16_t wApplId, const uint8_t* p, size_t n, uint8_t cDaten,
                          const uint8_t* pData, size_t nData) {
    // Logged before the checks, so refused messages show up as well.
    if (fnWireLog_) fnWireLog_("put", wApplId, p, n);
    // Timers that are due act first; the request then meets the call as it stands now.
    Tick();
    Appl* pApp = FindeAppl(wApplId);
    if (!pApp || pApp->nKlient != nKlient) return kInfoApplId;
    if (n < 2) return kInfoMsgLen;
    const uint16_t wLen = capi::PeekWord(p);
    // The length field must cover the 8-byte header and stay within the bytes received: a length
    // of 12 with n = 10 is refused. Bytes beyond it are ignored.
    if (wLen < 8 || wLen > kMaxMsgLen || wLen > n) return kInfoMsgLen;
    if (capi::PeekWord(p + 2) != wApplId) return kInfoApplId;
    Request a;
    uint16_t wRc = pApp->pFmt->Read(p, wLen, a);
    if (wRc) return wRc;
    // A request needs a place for its confirmation. Responses pass even with a full queue, as they
    // are what frees data buffers and cleared PLCIs.
    if (a.cSub == kSubReq && pApp->queue.size() >= pApp->d.nQueue) return kInfoQueueFull;
    wRc = Verarbeite(*pApp, a, cDaten, pData, nData);
    // Indications the request has caused reach the queue now if the gap allows, without waiting
    // for the caller's next round.
    Tick();
    return wRc;
}

uint16_t Vermittlung::Get(int nKlient, uint16_t wApplId, Abholung& ab) {
    Tick();
    Appl* pApp = FindeAppl(wApplId);
    if (!pApp || pApp->nKlient != nKlient) return kInfoApplId;
    // A loss is reported once and ahead of the messages still queued; the next Get goes on with
    // those.
    if (pApp->bVerloren) {
        pApp->bVerloren = false;
        return kInfoMsgLost;
    }
    if (pApp->queue.empty()) return kInfoQueueEmpty;
    Eintrag& e = pApp->queue.front();
    ab.aMsg = std::move(e.aMsg);
    ab.aData = std::move(e.aData);
    ab.dwDataOffset = e.dwOffset;
    // The contents were moved out above; e is gone after this.
    pApp->queue.pop_front();
    if (fnWireLog_) fnWireLog_("get", wApplId, ab.aMsg.data(), ab.aMsg.size());
    return 0;
}

// --- requests and responses --------------------------------------------------

// One command group: what its requests and responses name (looked up before
// the handler runs) and who handles them. A request without a handler is
// refused (0x1004); a response without one is only taken note of.
struct Vermittlung::Route {
    enum class Names : uint8_t {
        Nothing,
        Plci,
        Ncci,
        PlciOrController,  // a CAPI 2.0 application names its controller with PLCI 0
    };
    uint8_t cCommand;
    Names req;
    Handler fnReq;
    Names resp;
    Handler fnResp;
};

const Vermittlung::Route& Vermittlung::FindRoute(uint8_t cCommand) {
    using V = Vermittlung;
    using enum Route::Names;
    static const Route kRoutes[] = {
        {kCmdListen, Nothing, &V::ListenRequest, Nothing, nullptr},
        {kCmdConnect, Nothing, &V::ConnectRequest, Plci, &V::ConnectResponse},
        {kCmdConnectActive, Plci, nullptr, Plci, nullptr},
        {kCmdDisconnect, Plci, &V::DisconnectRequest, Plci, &V::DisconnectResponse},
        {kCmdInfo, PlciOrController, &V::InfoRequest, Plci, nullptr},
        {kCmdSelectB2, Plci, &V::SelectRequest, Plci, nullptr},
        {kCmdSelectB3, Plci, &V::SelectRequest, Plci, nullptr},
        {kCmdSelectB, Plci, &V::SelectRequest, Plci, nullptr},
        {kCmdAlert, Plci, &V::AlertRequest, Plci, nullptr},
        {kCmdFacility, Plci, &V::FacilityRequest, Plci, nullptr},
        {kCmdGetParams, Plci, &V::UnsupportedRequest, Plci, nullptr},
        {kCmdData, Plci, &V::UnsupportedRequest, Plci, nullptr},
        {kCmdConnectInfo, Plci, &V::UnsupportedRequest, Plci, nullptr},
        // the B3 half, in vermittlung_b3.cpp
        {kCmdListenB3, Plci, &V::ListenB3Request, Plci, nullptr},
        {kCmdConnectB3, Plci, &V::ConnectB3Request, Ncci, &V::ConnectB3Response},
        {kCmdConnectB3Active, Ncci, nullptr, Ncci, nullptr},
        {kCmdDataB3, Ncci, &V::DataB3Request, Ncci, &V::DataB3Response},
        {kCmdDisconnectB3, Ncci, &V::DisconnectB3Request, Ncci, nullptr},
        {kCmdResetB3, Ncci, &V::ResetB3Request, Ncci, nullptr},
        {kCmdGetB3Params, Ncci, &V::UnsupportedRequest, Ncci, nullptr},
    };
    // Any other command still names a PLCI of the application.
    static const Route kOther = {0, Plci, nullptr, Plci, nullptr};
    for (const Route& r : kRoutes)
        if (r.cCommand == cCommand) return r;
    // Because of this entry an unknown command with a wrong PLCI is refused for the PLCI, not for
    // the command.
    return kOther;
}

uint16_t Vermittlung::Verarbeite(Appl& app, const Request& a, uint8_t cDaten, const uint8_t* pData,
                                 size_t nData) {
    const Route& route = FindRoute(a.cCommand);
    const bool bResp = a.cSub == kSubResp;
    using Names = Route::Names;
    Names names = bResp ? route.resp : route.req;
    // A CAPI 2.0 request with PLCI 0 is looked up nowhere and c.pb stays null; with another
    // number, or under 1.1, the PLCI must exist.
    if (names == Names::PlciOrController)
        names = app.pFmt->bCAPI20() && a.wId == 0 ? Names::Nothing : Names::Plci;
    Context c;
    c.cData = cDaten;
    c.pData = pData;
    c.nData = nData;
    if (names != Names::Nothing) {
        uint16_t wRc = 0;
        // wRc may be 0 here: FindTarget has then dealt with the message itself.
        if (!FindTarget(app, a, names == Names::Ncci, c, wRc)) return wRc;
    }
    const Handler fn = bResp ? route.fnResp : route.fnReq;
    if (!fn) return bResp ? 0 : kInfoCommand;
    return (this->*fn)(app, a, c);
}

// False ends the processing but is not by itself an error: wRc tells whether the message is
// refused or has been confirmed or ignored already.
bool Vermittlung::FindTarget(Appl& app, const Request& a, bool bNCCI, Context& c, uint16_t& wRc) {
    Message& m = c.m;
    Bein* pb = nullptr;
    if (bNCCI) {
        pb = FindeBeinNCCI(app, a.wId, a.wPLCIofNCCI);
        if (!pb) {
            bool bAlt =
                std::find(app.aNCCIAlt.begin(), app.aNCCIAlt.end(), a.wId) != app.aNCCIAlt.end();
            wRc = 0;
            if (bAlt && a.cSub == kSubResp) return false;  // late answer to a cleared NCCI
            if (!bAlt) {
                wRc = kInfoNCCI;
                return false;
            }
            m.wNCCI = a.wId;
            if (a.cCommand == kCmdDataB3) m.wBlock = a.wBlock;
            // A request on an NCCI that existed earlier is accepted and learns of the failure from
            // its confirmation; an NCCI never seen is refused through the return code.
            m.wInfo = app.pFmt->bCAPI20() ? 0x2001 : kInfoNCCINichtAktiv;
            Bestaetige(app, a, m);
            return false;
        }
        m.wNCCI = pb->wNCCI;
    } else {
        pb = FindeBein(a.wId);
        // A PLCI of another application is treated like an unknown one.
        if (!pb || pb->wAppl != app.wId) {
            wRc = kInfoPLCI;
            return false;
        }
    }
    m.wPLCI = pb->wPLCI;
    c.pb = pb;
    c.pr = FindeRuf(pb->nRuf);
    // A cleared leg stays known until its DISCONNECT is answered. It then counts as not alive and
    // c.pr may be null, so handlers test this before they use the call.
    c.bAlive = pb->z != BeinZustand::Getrennt && c.pr && c.pr->z != Ruf::Z::Beendet;
    return true;
}

uint16_t Vermittlung::ListenRequest(Appl& app, const Request& a, Context& c) {
    const bool b20 = app.pFmt->bCAPI20();
    Message& m = c.m;
    m.dwController = a.dwController;
    // The controller number is in the low seven bits under CAPI 2.0, so 0x81 means controller 1.
    uint32_t dwCtrl = b20 ? (a.dwController & 0x7F) : a.dwController;
    if (wListenFehler_) {
        // The fault strikes once and leaves the former listen masks in force.
        m.wInfo = wListenFehler_;
        wListenFehler_ = 0;
    } else if (dwCtrl > (b20 ? 1u : 0u)) {
        // CAPI 2.0 may name controller 0 or 1, CAPI 1.1 just 0; a wrong number changes no mask.
        m.wInfo = b20 ? kInfoController20 : kInfoController11;
    } else {
        app.dwController = a.dwController;
        app.dwInfoMask = a.dwInfoMask;
        app.wEAZMask = a.wEAZMask;
        app.wSIMask = a.wSIMask;
        app.dwCIPMask = a.dwCIPMask;
        // Empty masks end listening: the CIP mask under 2.0, and either of the two under 1.1.
        app.bListen = b20 ? a.dwCIPMask != 0 : (a.wEAZMask != 0 && a.wSIMask != 0);
    }
    Bestaetige(app, a, m);
    return 0;
}

uint16_t Vermittlung::ConnectRequest(Appl& app, const Request& a, Context&) {
    // Waehle reports success and failure alike in the confirmation or a later DISCONNECT, hence
    // the plain 0.
    Waehle(app, a);
    return 0;
}

uint16_t Vermittlung::ConnectResponse(Appl& app, const Request& a, Context& c) {
    Bein& b = *c.pb;
    // A late or repeated answer finds the leg no longer on offer and changes nothing.
    if (b.z != BeinZustand::Angeboten || !c.bAlive) return 0;
    CallEnd e = CallEnd::Normal;
    uint8_t cCause = 0;
    // The layout sorts the reject value; if it is neither accept nor reject, the offer stays open.
    RejectAnswer an = app.pFmt->Reject(a.wReject, &e, &cCause);
    if (an == RejectAnswer::Accept) {
        Annehmen(b, *c.pr);
    } else if (an == RejectAnswer::Reject) {
        if (c.pr->z == Ruf::Z::Klingelt) {
            // Must be set before RufEnde, which reads it to report "busy". One application's
            // refusal ends the call for the others too.
            c.pr->bAbgewiesen = true;
            RufEnde(*c.pr, nullptr, e, cCause);
        } else
            BeinEnde(b, app.pFmt->Reason(CallEnd::TakenElsewhere, 0));
    }
    return 0;
}

uint16_t Vermittlung::DisconnectRequest(Appl& app, const Request& a, Context& c) {
    // Confirmed even when the call is already over, and before the DISCONNECT indication that
    // follows from it.
    Bestaetige(app, a, c.m);
    if (!c.bAlive) return 0;
    if (c.pb->z == BeinZustand::Angeboten) {
        // Turning down an offer this way clears this leg alone; the call rings on elsewhere.
        BeinEnde(*c.pb, 0);
    } else {
        RufEnde(*c.pr, c.pb, CallEnd::Normal, a.cCause);
    }
    return 0;
}

uint16_t Vermittlung::DisconnectResponse(Appl& app, const Request&, Context& c) {
    // The answered PLCI of a cleared call is forgotten.
    Bein& b = *c.pb;
    // A response to a leg still in use must not remove it.
    if (b.z == BeinZustand::Getrennt) {
        auto& g = app.aGetrennt;
        // Also taken off the list of unanswered PLCIs, since the number may soon belong to a new
        // leg.
        g.erase(std::remove(g.begin(), g.end(), b.wPLCI), g.end());
        mapBein_.erase(b.wPLCI);
    }
    return 0;
}

uint16_t Vermittlung::InfoRequest(Appl& app, const Request& a, Context& c) {
    // Null only for a CAPI 2.0 request that names the controller.
    if (!c.pb) {
        Bestaetige(app, a, c.m);  // an INFO REQ for the controller: nothing to say
        return 0;
    }
    // The mask takes effect from the next element on. Date, display and the like are sent at
    // connection, so for them it has to arrive before that.
    if (c.bAlive) c.pb->dwInfoMask = a.dwInfoMask;
    c.m.wInfo = c.bAlive ? 0 : Zustandsfehler(app);
    Bestaetige(app, a, c.m);
    return 0;
}

uint16_t Vermittlung::SelectRequest(Appl& app, const Request& a, Context& c) {
    // B2 protocols 1 to 9 and B3 protocols 1 to 5 are known; SELECT_B_PROTOCOL
    // of CAPI 2.0 takes what it is given.
    Message& m = c.m;
    // The choice is checked and confirmed but not stored here.
    if (!c.bAlive)
        m.wInfo = Zustandsfehler(app);
    else if (a.cCommand == kCmdSelectB2)
        m.wInfo = (a.cB2 >= 1 && a.cB2 <= 9) ? 0 : kInfoB2Protokoll;
    else if (a.cCommand == kCmdSelectB3)
        m.wInfo = (a.cB3 >= 1 && a.cB3 <= 5) ? 0 : kInfoB3Protokoll;
    else
        m.wInfo = 0;
    Bestaetige(app, a, m);
    return 0;
}

uint16_t Vermittlung::AlertRequest(Appl& app, const Request& a, Context& c) {
    // Confirms only; the ringing goes on as before.
    c.m.wInfo = c.bAlive ? 0 : Zustandsfehler(app);
    Bestaetige(app, a, c.m);
    return 0;
}

uint16_t Vermittlung::FacilityRequest(Appl& app, const Request& a, Context& c) {
    c.m.wInfo = kInfoFacility20;
    // The selector is returned so that the application can tell which facility was refused.
    c.m.wSelector = a.wSelector;
    Bestaetige(app, a, c.m);
    return 0;
}

uint16_t Vermittlung::UnsupportedRequest(Appl& app, const Request& a, Context& c) {
    // Accepted and then refused in the confirmation, so the return code of Put stays 0.
    c.m.wInfo = kInfoNichtUnterstuetzt;
    Bestaetige(app, a, c.m);
    return 0;
}

// --- calls -------------------------------------------------------------------

void Vermittlung::Waehle(Appl& app, const Request& a) {
    const bool b20 = app.pFmt->bCAPI20();
    Message m;
    uint32_t dwCtrl = b20 ? (a.dwController & 0x7F) : a.dwController;
    if (dwCtrl > (b20 ? 1u : 0u)) {
        m.wInfo = b20 ? kInfoController20 : kInfoController11;
        Bestaetige(app, a, m);
        return;
    }
    // Taken before anything is created, so a shortage of numbers leaves no half-made call.
    uint16_t wPLCI = NeuePLCI(b20);
    if (wPLCI == 0) {
        m.wInfo = b20 ? 0x2003 : 0x3201;
        Bestaetige(app, a, m);
        return;
    }
    auto pr = std::make_unique<Ruf>();
    pr->nId = nNaechsterRuf_++;
    pr->wAnrufer = wPLCI;
    pr->nrGewaehlt = a.nrCalled;
    pr->nrGewaehlt.cType = 0x81;
    pr->cSI = a.cSI;
    pr->cASI = a.cASI;
    pr->nHaltMs = 0;
    auto pb = std::make_unique<Bein>();
    pb->wPLCI = wPLCI;
    pb->wAppl = app.wId;
    pb->nRuf = pr->nId;
    pb->z = BeinZustand::Abgehend;
    pb->bAnrufer = true;
    // A 1.1 application gives its info mask with the request, a 2.0 one has given it when it began
    // to listen.
    pb->dwInfoMask = b20 ? app.dwInfoMask : a.dwInfoMask;
    Ruf& r = *pr;
    Bein& b = *pb;
    // Both entries must be in the maps before Bestaetige, Biete or RufEnde run, as those find them
    // by number. The references stay valid because the maps hold pointers.
    mapRuf_[r.nId] = std::move(pr);
    mapBein_[wPLCI] = std::move(pb);
    m.wPLCI = wPLCI;
    // The application learns its PLCI first. From here on a failure comes as a DISCONNECT for that
    // PLCI, not in the confirmation.
    Bestaetige(app, a, m);

    const std::string& strZiel = a.nrCalled.strDigits;
    if (FreieKanaele() < 1) {
        RufEnde(r, nullptr, CallEnd::NoChannel, 0);
        // RufEnde has erased the call, so r must not be touched again.
        return;
    }
    // The caller's own channel; for a self-call Annehmen adds the second.
    r.nKanaele = 1;
    if (!strZiel.empty() && strZiel == e_.strEigeneNummer) {
        // Back to this line: the last dialled digit is the called EAZ.
        char c = strZiel.back();
        // A number that ends in 4 calls EAZ '4'; without a digit at the end the EAZ is 0.
        r.cEAZ = (c >= '0' && c <= '9') ? uint8_t(c) : 0;
        r.nrVon.bPresent = true;
        r.nrVon.cType = 0x21;
        r.nrVon.strDigits = e_.strEigeneNummer;
        r.tKlingelEnde = fnJetzt_() + e_.nRingMs;
        (void)b;
        // The call may be gone after this if nobody listens.
        Biete(r);
    } else if (strZiel.empty()) {
        RufEnde(r, nullptr, CallEnd::Unreachable, 0);
    } else if (a.cSI == 7) {
        r.bFernende = true;
        // At least 1 ms ahead, because Tick reads 0 as no answer due.
        r.tAntwort = fnJetzt_() + std::max(1, e_.nAntwortMs);
    } else {
        RufEnde(r, nullptr, CallEnd::Refused, 0);
    }
}

uint32_t Vermittlung::Anruf(const Anrufwunsch& w, int nKlient) {
    auto pr = std::make_unique<Ruf>();
    Ruf& r = *pr;
    r.nId = nNaechsterRuf_++;
    r.nKlient = nKlient;
    r.nrVon = w.nrVon;
    r.cEAZ = w.cEAZ;
    r.cSI = w.cSI;
    r.cASI = w.cASI;
    r.tKlingelEnde = fnJetzt_() + w.nRingMs;
    r.nHaltMs = w.nHaltMs;
    // The called number is the line's own with its last digit replaced by the EAZ: 700 and '4'
    // give 704.
    if (w.cEAZ && !e_.strEigeneNummer.empty()) {
        r.nrGewaehlt.bPresent = true;
        r.nrGewaehlt.cType = 0x81;
        r.nrGewaehlt.strDigits = e_.strEigeneNummer;
        r.nrGewaehlt.strDigits.back() = char(w.cEAZ);
    }
    mapRuf_[r.nId] = std::move(pr);
    // Copied now, since Biete ends and erases a call that finds no listener; the id is still valid
    // as the ticket of its result.
    uint32_t nId = r.nId;
    Biete(r);
    return nId;
}

std::vector<Vermittlung::Ergebnis> Vermittlung::Ergebnisse() {
    std::vector<Ergebnis> a;
    // The swap empties the list, so a result is handed out once.
    a.swap(aErgebnisse_);
    return a;
}

void Vermittlung::ReportCall(const Ruf& r, CallEvent::Kind kind, int nSeconds) {
    if (!fnCallObserver_) return;
    CallEvent ev;
    ev.kind = kind;
    ev.nCall = r.nId;
    ev.nrFrom = r.nrVon;
    ev.cEAZ = r.cEAZ;
    ev.nSeconds = nSeconds;
    // The observer runs in the middle of Biete, Verbinde or RufEnde; calling back into the
    // exchange from it would meet half-changed state.
    fnCallObserver_(ev);
}

void Vermittlung::Biete(Ruf& r) {
    // Marks the call as reported, so Connected and Ended follow for it. A call to the simulated
    // far end does not come through here and is not reported.
    r.bRinging = true;
    ReportCall(r, CallEvent::Kind::Ringing);
    // '5' becomes 5; a call without EAZ counts as digit 0.
    const uint8_t cEAZZiffer = (r.cEAZ >= '0' && r.cEAZ <= '9') ? uint8_t(r.cEAZ - '0') : 0;
    for (auto& [w, pa] : mapAppl_) {
        Appl& app = *pa;
        if (!app.bListen) continue;
        bool bPasst;
        if (app.pFmt->bCAPI20()) {
            uint16_t wCIP = CipOfSi(r.cSI, SiCipSide::Exchange);
            // Bit 0 of the CIP mask accepts whatever service comes; the test against 32 keeps the
            // shift within the mask.
            bPasst = (app.dwCIPMask & 1) || (wCIP < 32 && ((app.dwCIPMask >> wCIP) & 1));
        } else {
            // EAZ '2' with service 1 needs bit 2 of the EAZ mask and bit 1 of the service mask,
            // that is 0x0004 and 0x0002.
            bPasst =
                ((app.wEAZMask >> cEAZZiffer) & 1) && r.cSI < 16 && ((app.wSIMask >> r.cSI) & 1);
        }
        if (!bPasst) continue;
        uint16_t wPLCI = NeuePLCI(app.pFmt->bCAPI20());
        // Without a free PLCI this application is passed over and the others still get the offer.
        if (wPLCI == 0) continue;
        auto pb = std::make_unique<Bein>();
        pb->wPLCI = wPLCI;
        pb->wAppl = app.wId;
        pb->nRuf = r.nId;
        pb->dwInfoMask = app.dwInfoMask;
        mapBein_[wPLCI] = std::move(pb);
        r.aAngebote.push_back(wPLCI);
        Message m;
        m.cCommand = kCmdConnect;
        m.wPLCI = wPLCI;
        m.dwController = app.pFmt->bCAPI20() ? 1 : 0;
        m.cSI = r.cSI;
        m.cASI = r.cASI;
        m.cEAZ = r.cEAZ;
        m.nrCalling = r.nrVon;
        m.nrCalled = r.nrGewaehlt;
        Melde(app, std::move(m));
    }
    // With no offer made the call is erased here, so callers must not use r after Biete.
    if (r.aAngebote.empty()) RufEnde(r, nullptr, CallEnd::Unreachable, 0);
}

void Vermittlung::Annehmen(Bein& b, Ruf& r) {
    Appl* pApp = FindeAppl(b.wAppl);
    // Accepting does not withdraw the other offers. Their applications learn that the call is
    // taken when they answer, or at the latest when it ends.
    if (r.z != Ruf::Z::Klingelt) {
        BeinEnde(b, pApp->pFmt->Reason(CallEnd::TakenElsewhere, 0));
        return;
    }
    // A call from the network takes its B channel now; a self-call its second.
    if (FreieKanaele() < 1) {
        // Lack of a channel clears this leg only; the call keeps ringing.
        BeinEnde(b, pApp->pFmt->Reason(CallEnd::NoChannel, 0));
        return;
    }
    // Added, not set: a self-call has one already and now holds two.
    r.nKanaele += 1;
    r.wAngenommen = b.wPLCI;
    Verbinde(r);
}

void Vermittlung::Verbinde(Ruf& r) {
    r.z = Ruf::Z::Verbunden;
    if (r.bRinging) {
        r.tConnected = fnJetzt_();
        ReportCall(r, CallEvent::Kind::Connected);
    }
    // A caller from the network hangs up after its hold time; a call an application placed lasts
    // until it is cleared.
    if (r.wAnrufer == 0) r.tHaltEnde = fnJetzt_() + std::max(1, r.nHaltMs);
    const Zeit t = fnJetzt_();
    // The state changes first, then CONNECT_ACTIVE is reported, and the information elements
    // follow it.
    auto Aktiv = [&](Bein& b, const PartyNumber& nr) {
        b.z = BeinZustand::Verbunden;
        b.tEinheit = t;
        Message m;
        m.cCommand = kCmdConnectActive;
        m.nrConnected = nr;
        MeldeBein(b, m);
        Infos(b);
    };
    Bein* pAnrufer = r.wAnrufer ? FindeBein(r.wAnrufer) : nullptr;
    Bein* pAngerufen = r.wAngenommen ? FindeBein(r.wAngenommen) : nullptr;
    // Each side is told the other's number, the answering side first.
    if (pAngerufen) Aktiv(*pAngerufen, r.nrVon);
    if (pAnrufer) Aktiv(*pAnrufer, r.nrGewaehlt);
    // The network's caller opens the B3 connection once the answering side
    // listens for it (CAPI 2.0 applications always do).
    if (!pAnrufer && pAngerufen) {
        Appl* pApp = FindeAppl(pAngerufen->wAppl);
        if (pAngerufen->bListenB3 || (pApp && pApp->pFmt->bCAPI20())) B3Anbieten(*pAngerufen);
    }
}

void Vermittlung::Infos(Bein& b) {
    auto Info = [&](uint16_t wNr, std::string str) {
        Message m;
        m.cCommand = kCmdInfo;
        m.wInfoNr = wNr;
        m.strElement = std::move(str);
        MeldeBein(b, m);
    };
    // The date comes first, before anything of the B channel.
    if (b.dwInfoMask & 0x02) Info(kInfoNrDatum, Datum());
    if ((b.dwInfoMask & 0x01) && b.bAnrufer) {
        // The first unit falls due at connection; Tick carries on with 2 after nEinheitMs.
        b.nEinheiten = 1;
        b.tEinheit = fnJetzt_() + e_.nEinheitMs;
        Info(kInfoNrEinheiten,
             "\x01"
             "1");
    }
    if (b.dwInfoMask & 0x04) Info(kInfoNrDisplay, "Verbunden");
    if (b.dwInfoMask & 0x08)
        Info(kInfoNrUserUser,
             "\x04"
             "isdnsim");
    if (b.dwInfoMask & 0x20) Info(kInfoNrCallState, "\x0A");
}

Vermittlung::Bein* Vermittlung::Partner(Bein& b) {
    Ruf* pr = FindeRuf(b.nRuf);
    if (!pr || pr->z != Ruf::Z::Verbunden) return nullptr;
    uint16_t w = b.wPLCI == pr->wAnrufer      ? pr->wAngenommen
                 : b.wPLCI == pr->wAngenommen ? pr->wAnrufer
                                              : 0;
    Bein* pp = w ? FindeBein(w) : nullptr;
    // PLCI numbers are reused, so the leg must still belong to this call and its application must
    // exist. A network caller has no leg and yields null.
    return pp && pp->nRuf == pr->nId && FindeAppl(pp->wAppl) ? pp : nullptr;
}

void Vermittlung::BeinEnde(Bein& b, uint16_t wGrund, int nCause) {
    // Makes a second clearing harmless: the application gets one DISCONNECT per leg.
    if (b.z == BeinZustand::Getrennt) return;
    B3Ende(b, false);
    Appl* pApp = FindeAppl(b.wAppl);
    if (pApp) {
        // Information elements still waiting for this PLCI are not sent.
        auto& o = pApp->outbox;
        // Has to run before the cause is reported below, or that element would be swept out too.
        o.erase(std::remove_if(o.begin(), o.end(),
                               [&](const Warte& w) {
                                   return w.m.cCommand == kCmdInfo && w.m.wPLCI == b.wPLCI;
                               }),
                o.end());
    }
    // -1 stands for no cause element; a value from 0 up is sent as one byte ahead of the
    // DISCONNECT.
    if (nCause >= 0) {
        Message mc;
        mc.cCommand = kCmdInfo;
        mc.wInfoNr = kInfoNrCause;
        mc.strElement = std::string(1, char(nCause));
        MeldeBein(b, mc);
    }
    Message m;
    m.cCommand = kCmdDisconnect;
    m.wInfo = wGrund;
    MeldeBein(b, m);
    // The leg stays in the map in this state until its application responds.
    b.z = BeinZustand::Getrennt;
    if (pApp) {
        pApp->aGetrennt.push_back(b.wPLCI);
        // Keeps an application that does not answer from using up numbers: beyond the limit its
        // oldest cleared leg is forgotten.
        if (pApp->aGetrennt.size() > kMaxGetrennt) {
            uint16_t wAlt = pApp->aGetrennt.front();
            pApp->aGetrennt.pop_front();
            Bein* pAlt = FindeBein(wAlt);
            if (pAlt && pAlt->z == BeinZustand::Getrennt) mapBein_.erase(wAlt);
        }
    }
}

void Vermittlung::RufEnde(Ruf& r, Bein* pVon, CallEnd e, uint8_t cCause) {
    if (r.z == Ruf::Z::Beendet) return;
    // Noted before the state changes; the call's length and its result depend on it.
    const bool bWarVerbunden = r.z == Ruf::Z::Verbunden;
    // A copy of the offered legs plus the caller's; they are looked up again by number in both
    // passes below.
    std::vector<uint16_t> aBeine = r.aAngebote;
    if (r.wAnrufer) aBeine.push_back(r.wAnrufer);
    // The B3 connections go first, on both sides.
    // PLCI numbers are reused: only the legs that still belong to this call.
    auto Eigenes = [&](uint16_t w) {
        Bein* pb = FindeBein(w);
        return pb && pb->nRuf == r.nId ? pb : nullptr;
    };
    for (uint16_t w : aBeine)
        if (Bein* pb = Eigenes(w)) B3Ende(*pb, false);
    for (uint16_t w : aBeine) {
        Bein* pb = Eigenes(w);
        if (!pb || pb->z == BeinZustand::Getrennt) continue;
        Appl* pApp = FindeAppl(pb->wAppl);
        if (!pApp) continue;
        if (pb == pVon) {
            // The side that asked for the end gets reason 0, the others the reason in their own
            // CAPI version.
            BeinEnde(*pb, 0);
            continue;
        }
        // A connected side hears the cause first when its info mask asks for it.
        int nCause =
            (e == CallEnd::Normal && pb->z == BeinZustand::Verbunden && (pb->dwInfoMask & 0x10))
                ? (0x80 | cCause)
                : -1;
        // Cause 16 goes out as 0x90, and just to connected legs at a normal end.
        BeinEnde(*pb, pApp->pFmt->Reason(e, cCause), nCause);
        continue;
    }
    r.z = Ruf::Z::Beendet;
    r.nKanaele = 0;
    if (r.bRinging)
        ReportCall(r, CallEvent::Kind::Ended,
                   bWarVerbunden ? int((fnJetzt_() - r.tConnected) / 1000) : 0);
    // Only calls offered through Anruf have someone waiting for a result. Having been connected
    // counts before a refusal, a refusal before the lack of listeners.
    if (r.wAnrufer == 0) {
        Ergebnis erg;
        erg.nTicket = r.nId;
        erg.nKlient = r.nKlient;
        erg.strErgebnis = bWarVerbunden               ? "answered"
                          : r.bAbgewiesen             ? "busy"
                          : e == CallEnd::Unreachable ? "no-listener"
                                                      : "unanswered";
        aErgebnisse_.push_back(erg);
    }
    // The call itself is forgotten; its PLCIs live on until they are answered.
    for (uint16_t w : aBeine)
        if (Bein* pb = Eigenes(w)) pb->nRuf = 0;
    // Destroys r. Legs with call number 0 find no call any more, so later messages on them see it
    // as not alive.
    mapRuf_.erase(r.nId);
}

// --- status ------------------------------------------------------------------

bool Vermittlung::bHatHoerer() const {
    for (const auto& [wId, pApp] : mapAppl_)
        if (pApp->bListen) return true;
    return false;
}

std::string Vermittlung::Status() {
    // Brings the timers up to date, so no call is listed whose time is over.
    Tick();
    std::string s;
    char a[256];
    std::snprintf(a, sizeof a, "line %s, B channels in use %d of 2\n", e_.strEigeneNummer.c_str(),
                  2 - FreieKanaele());
    s += a;
    for (auto& [w, pa] : mapAppl_) {
        const Appl& app = *pa;
        std::snprintf(a, sizeof a, "appl %u CAPI %s queue %zu of %u lost %u", unsigned(w),
                      app.pFmt->bCAPI20() ? "2.0" : "1.1", app.queue.size(), unsigned(app.d.nQueue),
                      unsigned(app.nVerloren));
        s += a;
        if (!app.bListen)
            s += " not listening\n";
        else if (app.pFmt->bCAPI20()) {
            std::snprintf(a, sizeof a, " listen info 0x%08x cip 0x%08x\n", unsigned(app.dwInfoMask),
                          unsigned(app.dwCIPMask));
            s += a;
        } else {
            std::snprintf(a, sizeof a, " listen info 0x%08x eaz 0x%04x si 0x%04x\n",
                          unsigned(app.dwInfoMask), unsigned(app.wEAZMask), unsigned(app.wSIMask));
            s += a;
        }
    }
    // Numbers come from the network or an application: only printable
    // bytes reach the terminal, and a long one is written whole.
    auto Lesbar = [](const PartyNumber& nr) {
        std::string str = nr.bPresent ? nr.strDigits : "-";
        // A byte such as 0x1B is shown as a question mark and cannot steer the terminal.
        for (char& c : str)
            if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) c = '?';
        return str;
    };
    for (auto& [n, pr] : mapRuf_) {
        const Ruf& r = *pr;
        std::snprintf(a, sizeof a, "call %u %s from ", unsigned(n),
                      r.wAnrufer ? "placed" : "offered");
        s += a;
        s += Lesbar(r.nrVon) + " to " + Lesbar(r.nrGewaehlt);
        // Ended calls have been erased from the map, so ringing and connected are the two states
        // left to print.
        std::snprintf(a, sizeof a, " eaz %c si %u %s\n", r.cEAZ ? char(r.cEAZ) : '-',
                      unsigned(r.cSI), r.z == Ruf::Z::Klingelt ? "ringing" : "connected");
        s += a;
    }
    return s;
}

}  // namespace sim
