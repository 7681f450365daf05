// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange of one simulated basic-rate line with two B channels: the
// registered applications with their queues and LISTEN masks, the calls in
// progress, the offers, the B channel and its data, the network's
// information elements and the injected faults. It does no I/O: the server
// hands it the drivers' requests and asks it for the messages to deliver;
// time comes from the clock it was given, so it runs the same in tests.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wire/message_layout.h"

namespace sim {

// The exchange speaks the wire layer's messages and frames.
using namespace wire;

class Vermittlung {
public:
    using Zeit = int64_t;  // milliseconds of a monotonic clock

    struct Einstellungen {
        std::string strEigeneNummer = "12345";
        int nGapMs = 5;          // least time between two indications to one application
        int nRingMs = 20000;     // ring time of the calls applications place
        int nAntwortMs = 300;    // the far end answers a data call after this
        int nEinheitMs = 10000;  // a charging unit every so often
        int nHaltMs = 1000;      // an indication waits so long for room in a full
                                 // queue, a data block for its buffer
    };

    // What a driver says about a new registration.
    struct AnmeldeDaten {
        uint8_t cVersion = 1;  // 1 = CAPI 1.1, 2 = CAPI 2.0
        uint16_t nQueue = 0;   // messages the queue holds
        uint16_t nLevel3 = 0;
        uint16_t nSlots = 0;     // data block buffers
        uint16_t nDataLen = 0;   // bytes of one data block buffer
        uint32_t dwBase = 0;     // 32-bit address of the buffer in the application
        uint32_t dwMsgArea = 0;  // the data blocks start this far into it
    };

    struct Abholung {
        std::vector<uint8_t> aMsg;
        std::vector<uint8_t> aData;
        uint32_t dwDataOffset = 0;  // where the data goes, from the buffer's start
    };

    struct Anrufwunsch {
        PartyNumber nrVon;
        uint8_t cEAZ = 0;  // the called EAZ as ASCII digit, 0 = none
        uint8_t cSI = 1;
        uint8_t cASI = 0;
        int nRingMs = 20000;
        int nHaltMs = 10000;  // an answered call is cleared by the caller after this
    };

    struct Ergebnis {
        uint32_t nTicket = 0;
        int nKlient = -1;
        std::string strErgebnis;  // busy, unanswered, answered, no-listener
    };

    // A call that rings at this line (from the network, or placed to the own
    // number) as an observer such as the call monitor feed sees it: it
    // rings, an application answers it, it ends (nSeconds connected, 0 when
    // nobody answered). Also for calls nobody listens to.
    struct CallEvent {
        enum class Kind : uint8_t { Ringing, Connected, Ended };
        Kind kind = Kind::Ringing;
        uint32_t nCall = 0;
        PartyNumber nrFrom;
        uint8_t cEAZ = 0;  // the called EAZ as ASCII digit, 0 = none
        int nSeconds = 0;
    };
    using CallObserver = std::function<void(const CallEvent&)>;

    using WireLog =
        std::function<void(const char* pszRichtung, uint16_t wApplId, const uint8_t* p, size_t n)>;

    Vermittlung(const Einstellungen& e, std::function<Zeit()> fnJetzt,
                std::function<std::string()> fnOrtszeit);
    ~Vermittlung();

    void SetzeWireLog(WireLog fn) { fnWireLog_ = std::move(fn); }
    void SetCallObserver(CallObserver fn) { fnCallObserver_ = std::move(fn); }

    // Driver operations; nKlient names the connection the request came on.
    uint16_t Register(int nKlient, const AnmeldeDaten& d, uint16_t* pwApplId);
    uint16_t Release(uint16_t wApplId);
    uint16_t Put(int nKlient, uint16_t wApplId, const uint8_t* p, size_t n, uint8_t cDaten,
                 const uint8_t* pData, size_t nData);
    uint16_t Get(int nKlient, uint16_t wApplId, Abholung& ab);
    uint16_t Signal(int nKlient, uint16_t wApplId);
    // How many messages the registration's queue has taken so far, and the
    // connection it belongs to; false when there is no such registration.
    bool QueuedCount(uint16_t wApplId, int& nClient, uint32_t& nQueued);
    // A connection has gone: its registrations are released, its calls cleared.
    void KlientWeg(int nKlient);

    // Offers a call from the network; its outcome comes out of Ergebnisse.
    uint32_t Anruf(const Anrufwunsch& w, int nKlient);
    std::vector<Ergebnis> Ergebnisse();

    void SetzeDatum(const std::string& strText) { strDatum_ = strText, bDatumFest_ = true; }
    void DatumOrtszeit() { bDatumFest_ = false; }
    void FehlerListenInfo(uint16_t wInfo) { wListenFehler_ = wInfo; }
    void FehlerRegisterZero(uint32_t n) { nRegisterZero_ = n; }
    void FehlerLoseNext() { bLoseNext_ = true; }
    void FehlerDown(int nMs) { tDownBis_ = fnJetzt_() + nMs; }
    bool bDown() { return fnJetzt_() < tDownBis_; }

    std::string Status();
    // Whether any registration listens for calls.
    bool bHatHoerer() const;

    // Runs the timers (ringing, answering, hanging up, charging) and
    // releases the indications that are due into the queues.
    void Tick();
    // Milliseconds until the next thing Tick has to do, at most nMax.
    int Wartezeit(int nMax);

private:
    struct Slot {
        bool bBelegt = false;
        uint16_t wNCCI = 0;
        uint16_t wBlock = 0;
        Zeit tSeit = 0;
    };
    struct Eintrag {
        std::vector<uint8_t> aMsg;
        std::vector<uint8_t> aData;
        uint32_t dwOffset = 0;
    };
    struct Warte {
        Message m;
        std::vector<uint8_t> aData;
        Zeit tSeit = 0;
    };
    struct Appl;
    struct Bein;
    struct Ruf;

    Appl* FindeAppl(uint16_t wApplId);
    Bein* FindeBein(uint16_t wPLCI);
    Bein* FindeBeinNCCI(Appl& app, uint16_t wNCCI, uint16_t wPLCIofNCCI);
    Ruf* FindeRuf(uint32_t nRuf);
    uint16_t NeuePLCI(bool bCAPI20);
    uint16_t NeueNCCI();

    void Bestaetige(Appl& app, const Request& a, Message m);
    void Melde(Appl& app, Message m, std::vector<uint8_t> aData = {});
    void InsQueue(Appl& app, Eintrag e);
    void MeldeBein(Bein& b, Message m);
    uint16_t Zustandsfehler(const Appl& app) const;

    // A request or response on its way to its handler: the data block that
    // rides with it, the leg it names with that leg's call, and the
    // confirmation with the leg's PLCI and NCCI filled in.
    struct Context {
        uint8_t cData = 0;  // kDaten...: the state of the data block
        const uint8_t* pData = nullptr;
        size_t nData = 0;
        Bein* pb = nullptr;  // none when the message names no leg
        Ruf* pr = nullptr;
        bool bAlive = false;  // the leg and its call are still up
        Message m;
    };
    using Handler = uint16_t (Vermittlung::*)(Appl& app, const Request& a, Context& c);
    struct Route;
    static const Route& FindRoute(uint8_t cCommand);

    // Hands a request or response to the handler of its command group.
    uint16_t Verarbeite(Appl& app, const Request& a, uint8_t cDaten, const uint8_t* pData,
                        size_t nData);
    // Looks up the PLCI or NCCI a message names; false when the message is
    // answered already (wRc for the driver).
    bool FindTarget(Appl& app, const Request& a, bool bNCCI, Context& c, uint16_t& wRc);
    uint16_t ListenRequest(Appl& app, const Request& a, Context& c);
    uint16_t ConnectRequest(Appl& app, const Request& a, Context& c);
    uint16_t ConnectResponse(Appl& app, const Request& a, Context& c);
    uint16_t DisconnectRequest(Appl& app, const Request& a, Context& c);
    uint16_t DisconnectResponse(Appl& app, const Request& a, Context& c);
    uint16_t InfoRequest(Appl& app, const Request& a, Context& c);
    uint16_t SelectRequest(Appl& app, const Request& a, Context& c);
    uint16_t AlertRequest(Appl& app, const Request& a, Context& c);
    uint16_t FacilityRequest(Appl& app, const Request& a, Context& c);
    uint16_t UnsupportedRequest(Appl& app, const Request& a, Context& c);
    // The B3 half (vermittlung_b3.cpp).
    uint16_t ListenB3Request(Appl& app, const Request& a, Context& c);
    uint16_t ConnectB3Request(Appl& app, const Request& a, Context& c);
    uint16_t ConnectB3Response(Appl& app, const Request& a, Context& c);
    uint16_t DataB3Request(Appl& app, const Request& a, Context& c);
    uint16_t DataB3Response(Appl& app, const Request& a, Context& c);
    uint16_t DisconnectB3Request(Appl& app, const Request& a, Context& c);
    uint16_t ResetB3Request(Appl& app, const Request& a, Context& c);

    void Waehle(Appl& app, const Request& a);
    void Biete(Ruf& r);
    void Annehmen(Bein& b, Ruf& r);
    void Verbinde(Ruf& r);
    void Infos(Bein& b);
    void B3Anbieten(Bein& b);
    void B3Ende(Bein& b, bool bAuchPartner);
    // Ends one application's side; nCause >= 0 sends the cause element first.
    void BeinEnde(Bein& b, uint16_t wGrund, int nCause = -1);
    void RufEnde(Ruf& r, Bein* pVon, CallEnd e, uint8_t cCause);
    Bein* Partner(Bein& b);
    void Vergiss(Appl& app);
    int FreieKanaele() const;
    std::string Datum();
    void ReportCall(const Ruf& r, CallEvent::Kind kind, int nSeconds = 0);

    Einstellungen e_;
    std::function<Zeit()> fnJetzt_;
    std::function<std::string()> fnOrtszeit_;
    WireLog fnWireLog_;
    CallObserver fnCallObserver_;
    std::map<uint16_t, std::unique_ptr<Appl>> mapAppl_;
    std::map<uint16_t, std::unique_ptr<Bein>> mapBein_;  // by PLCI
    std::map<uint32_t, std::unique_ptr<Ruf>> mapRuf_;
    std::vector<Ergebnis> aErgebnisse_;
    uint32_t nNaechsterRuf_ = 1;
    uint16_t wNaechstePLCI_ = 0;
    uint16_t wNaechsteNCCI_ = 0;
    std::string strDatum_;
    bool bDatumFest_ = false;
    uint16_t wListenFehler_ = 0;
    uint32_t nRegisterZero_ = 0;
    bool bLoseNext_ = false;
    Zeit tDownBis_ = 0;
};

}  // namespace sim
