// SPDX-License-Identifier: GPL-3.0-or-later
// The B3 half of the exchange: the NCCIs, the B3 connection between the
// two sides of a call (or with the simulated far end), its data blocks and
// resets, and the handlers of the B3 requests and responses.
#include <algorithm>

#include "sim/vermittlung.h"
#include "sim/vermittlung_zustand.h"
#include "wire/frame_ops.h"

namespace sim {

// --- NCCIs and the B3 connection ---------------------------------------------

Vermittlung::Bein* Vermittlung::FindeBeinNCCI(Appl& app, uint16_t wNCCI, uint16_t wPLCIofNCCI) {
    for (auto& [w, pb] : mapBein_) {
        // A side keeps its old wNCCI after B3Ende, so one in Keine is passed over; otherwise a
        // cleared number would still match.
        if (pb->wAppl != app.wId || pb->b3 == B3Zustand::Keine) continue;
        if (wNCCI != 0 && pb->wNCCI == wNCCI) return pb.get();
        // The PLCI counts only when no NCCI was given: an unknown nonzero NCCI ends in nullptr and
        // doesn't fall back to the PLCI.
        if (wNCCI == 0 && wPLCIofNCCI != 0 && pb->wPLCI == wPLCIofNCCI) return pb.get();
    }
    return nullptr;
}

// Steps a shared counter through 1 to 0x7FFF and sets the top bit, so numbers run from 0x8001 to
// 0xFFFF and start over (0x7FFF % 0x7FFF + 1 is 1). Numbers in use are skipped; 0 means all are
// taken.
uint16_t Vermittlung::NeueNCCI() {
    for (uint32_t i = 0; i < 0x7FFF; ++i) {
        wNaechsteNCCI_ = uint16_t(wNaechsteNCCI_ % 0x7FFF + 1);
        uint16_t w = uint16_t(0x8000 | wNaechsteNCCI_);
        bool bFrei = true;
        for (auto& [p, pb] : mapBein_)
            if (pb->b3 != B3Zustand::Keine && pb->wNCCI == w) bFrei = false;
        if (bFrei) return w;
    }
    return 0;
}

void Vermittlung::B3Anbieten(Bein& b) {
    b.wNCCI = NeueNCCI();
    b.b3 = B3Zustand::Angeboten;
    Message m;
    m.cCommand = kCmdConnectB3;
    MeldeBein(b, m);
}

// Ends B3 on this side and, with bAuchPartner, on the other one too. A side already in Keine is
// left alone, so a second call reports nothing twice.
void Vermittlung::B3Ende(Bein& b, bool bAuchPartner) {
    auto Ende1 = [&](Bein& x) {
        if (x.b3 == B3Zustand::Keine) return;
        Message m;
        m.cCommand = kCmdDisconnectB3;
        m.wNCCI = x.wNCCI;
        MeldeBein(x, m);
        if (Appl* pApp = FindeAppl(x.wAppl)) {
            pApp->aNCCIAlt.push_back(x.wNCCI);
            // The list holds at most 32 numbers: the 33rd pushes the oldest out.
            if (pApp->aNCCIAlt.size() > kMaxGetrennt) pApp->aNCCIAlt.pop_front();
        }
        x.b3 = B3Zustand::Keine;
    };
    Ende1(b);
    if (bAuchPartner) {
        if (Bein* pp = Partner(b)) Ende1(*pp);
        if (Ruf* pr = FindeRuf(b.nRuf)) pr->bFernB3 = false;
    }
}

// --- requests and responses --------------------------------------------------

uint16_t Vermittlung::ListenB3Request(Appl& app, const Request& a, Context& c) {
    c.m.wInfo = c.bAlive ? 0 : Zustandsfehler(app);
    Bestaetige(app, a, c.m);
    if (!c.bAlive) return 0;
    Bein& b = *c.pb;
    Ruf& r = *c.pr;
    // Kept even when nothing can be offered yet: the partner's later ConnectB3Request reads it to
    // choose between offering and waiting.
    b.bListenB3 = true;
    Bein* pp = Partner(b);
    if (r.z == Ruf::Z::Verbunden && b.b3 == B3Zustand::Keine) {
        if (pp && pp->b3 == B3Zustand::Wartet) {
            // The waiting partner must be in Aufbau before the offer goes out, as
            // ConnectB3Response activates only a partner in that state.
            pp->b3 = B3Zustand::Aufbau;
            B3Anbieten(b);
        } else if (!pp && !r.bFernende && !b.bAnrufer) {
            B3Anbieten(b);  // the network's caller opens the B3 connection
        }
    }
    return 0;
}

uint16_t Vermittlung::ConnectB3Request(Appl& app, const Request& a, Context& c) {
    Bein& b = *c.pb;
    Message& m = c.m;
    if (!c.bAlive || b.z != BeinZustand::Verbunden || b.b3 != B3Zustand::Keine) {
        m.wInfo = Zustandsfehler(app);
        Bestaetige(app, a, m);
        return 0;
    }
    b.wNCCI = NeueNCCI();
    b.b3 = B3Zustand::Aufbau;
    m.wNCCI = b.wNCCI;
    Bestaetige(app, a, m);
    Bein* pp = Partner(b);
    if (pp) {
        if (pp->bListenB3 || FindeAppl(pp->wAppl)->pFmt->bCAPI20())
            B3Anbieten(*pp);
        else
            b.b3 = B3Zustand::Wartet;
    } else {
        // The simulated side takes the B3 connection at once.
        b.b3 = B3Zustand::Aktiv;
        b.wBlockEin = 0;
        c.pr->bFernB3 = true;
        Message mi;
        mi.cCommand = kCmdConnectB3Active;
        MeldeBein(b, mi);
    }
    return 0;
}

uint16_t Vermittlung::ConnectB3Response(Appl&, const Request& a, Context& c) {
    Bein& b = *c.pb;
    // Only an open offer can be answered; a late or repeated response changes nothing.
    if (b.b3 != B3Zustand::Angeboten) return 0;
    if (a.wReject != 0) {
        B3Ende(b, true);
        return 0;
    }
    b.b3 = B3Zustand::Aktiv;
    Message mi;
    mi.cCommand = kCmdConnectB3Active;
    MeldeBein(b, mi);
    Bein* pp = Partner(b);
    if (pp && pp->b3 == B3Zustand::Aufbau) {
        pp->b3 = B3Zustand::Aktiv;
        pp->wBlockEin = 0;
        MeldeBein(*pp, mi);
    } else if (!pp && c.pr) {
        c.pr->bFernB3 = true;
    }
    b.wBlockEin = 0;
    return 0;
}

uint16_t Vermittlung::DataB3Request(Appl& app, const Request& a, Context& c) {
    const bool b20 = app.pFmt->bCAPI20();
    Bein& b = *c.pb;
    Message& m = c.m;
    m.wBlock = a.wBlock;
    // No confirmation here: the error is the return value, while the checks below report theirs in
    // the confirmation and return 0.
    if (c.cData == kDataUnreadable) return kInfoMsgLen;
    if (b.b3 != B3Zustand::Aktiv) {
        m.wInfo = b20 ? 0x2001 : kInfoNCCINichtAktiv;
        Bestaetige(app, a, m);
        return 0;
    }
    if (c.cData == kDataTooLong) {
        m.wInfo = b20 ? kInfoDataLength20 : kInfoDataLength11;
        Bestaetige(app, a, m);
        return 0;
    }
    Bestaetige(app, a, m);
    Bein* pp = Partner(b);
    if (!pp || pp->b3 != B3Zustand::Aktiv) return 0;  // the simulated side takes it
    Appl* pPartner = FindeAppl(pp->wAppl);
    if (!pPartner) return 0;
    // Blocks longer than the receiver's buffers arrive in pieces.
    const size_t nData = c.nData;
    // A receiver with nDataLen 0 gets the block whole. With nDataLen 128, 300 bytes go out as 128,
    // 128 and 44.
    size_t nStueck = pPartner->d.nDataLen ? pPartner->d.nDataLen : nData;
    size_t nPos = 0;
    // The body runs once even for an empty block, so the receiver still gets a message of length
    // 0.
    do {
        size_t nDies = std::min(nStueck, nData - nPos);
        Message mi;
        mi.cCommand = kCmdDataB3;
        mi.wPLCI = pp->wPLCI;
        mi.wNCCI = pp->wNCCI;
        mi.wDataLen = uint16_t(nDies);
        mi.wBlock = pp->wBlockEin;
        mi.wFlags = a.wFlags;
        // Each piece takes its own number from the receiver's count, which returns to 0 after 255,
        // or after 65535 if the receiver uses CAPI 2.0.
        pp->wBlockEin =
            uint16_t(pPartner->pFmt->bCAPI20() ? pp->wBlockEin + 1 : (pp->wBlockEin + 1) & 0xFF);
        Melde(*pPartner, mi, std::vector<uint8_t>(c.pData + nPos, c.pData + nPos + nDies));
        nPos += nDies;
    } while (nPos < nData);
    return 0;
}

uint16_t Vermittlung::DataB3Response(Appl& app, const Request& a, Context& c) {
    // The block's data buffer is free again.
    for (auto& s : app.aSlots)
        if (s.bBelegt && s.wNCCI == c.pb->wNCCI && s.wBlock == a.wBlock) {
            // Both numbers must match, since block numbers start at 0 on each connection. Without
            // a match nothing is freed.
            s.bBelegt = false;
            break;
        }
    return 0;
}

uint16_t Vermittlung::DisconnectB3Request(Appl& app, const Request& a, Context& c) {
    // Confirmed first, so that the confirmation precedes the disconnect indication from B3Ende.
    Bestaetige(app, a, c.m);
    B3Ende(*c.pb, true);
    return 0;
}

uint16_t Vermittlung::ResetB3Request(Appl& app, const Request& a, Context& c) {
    Bestaetige(app, a, c.m);
    Bein* pp = Partner(*c.pb);
    // Neither side's state nor block count changes; a partner that isn't active hears nothing.
    if (pp && pp->b3 == B3Zustand::Aktiv) {
        Message mi;
        mi.cCommand = kCmdResetB3;
        MeldeBein(*pp, mi);
    }
    return 0;
}

}  // namespace sim
