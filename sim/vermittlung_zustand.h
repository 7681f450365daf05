// SPDX-License-Identifier: GPL-3.0-or-later
// The inner records of the exchange (registrations, the applications' sides
// of calls, the calls) and the info words it answers with, shared by its
// two source files: vermittlung.cpp and the B3 half, vermittlung_b3.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/vermittlung.h"

namespace sim {

inline constexpr size_t kMaxGetrennt = 32;  // cleared PLCIs kept for their late responses

// Info numbers and the info mask bits that ask for them.
inline constexpr uint16_t kInfoNrEinheiten = 0x0602;
inline constexpr uint16_t kInfoNrDatum = 0x0603;
inline constexpr uint16_t kInfoNrDisplay = 0x0024;
inline constexpr uint16_t kInfoNrUserUser = 0x007E;
inline constexpr uint16_t kInfoNrCause = 0x0008;
inline constexpr uint16_t kInfoNrCallState = 0x0018;

// Info words of confirmations.
inline constexpr uint16_t kInfoController11 = 0x2001;
inline constexpr uint16_t kInfoController20 = 0x2002;
inline constexpr uint16_t kInfoNichtUnterstuetzt = 0x3203;
inline constexpr uint16_t kInfoB2Protokoll = 0x3206;
inline constexpr uint16_t kInfoB3Protokoll = 0x3208;
inline constexpr uint16_t kInfoNCCINichtAktiv = 0x3205;
inline constexpr uint16_t kInfoDataLength11 = 0x320D;
inline constexpr uint16_t kInfoDataLength20 = 0x3008;
inline constexpr uint16_t kInfoFacility20 = 0x300B;

enum class BeinZustand : uint8_t { Angeboten, Abgehend, Verbunden, Getrennt };
enum class B3Zustand : uint8_t { Keine, Wartet, Angeboten, Aufbau, Aktiv };

// One registration.
struct Vermittlung::Appl {
    uint16_t wId = 0;
    int nKlient = -1;
    AnmeldeDaten d;
    const MessageLayout* pFmt = nullptr;
    bool bListen = false;
    uint32_t dwController = 0;
    uint32_t dwInfoMask = 0;
    uint16_t wEAZMask = 0;
    uint16_t wSIMask = 0;
    uint32_t dwCIPMask = 0;
    std::deque<Eintrag> queue;
    uint32_t nQueued = 0;  // messages ever put into the queue
    std::deque<Warte> outbox;
    Zeit tLetzte = -1000000;
    bool bVerloren = false;
    uint32_t nVerloren = 0;
    std::vector<Slot> aSlots;
    uint16_t wIndNr = 0;
    std::deque<uint16_t> aGetrennt;  // cleared PLCIs, oldest first
    std::deque<uint16_t> aNCCIAlt;   // cleared NCCIs, oldest first
};

// One application's side of a call: its PLCI.
struct Vermittlung::Bein {
    uint16_t wPLCI = 0;
    uint16_t wAppl = 0;
    uint32_t nRuf = 0;
    BeinZustand z = BeinZustand::Angeboten;
    bool bAnrufer = false;
    uint32_t dwInfoMask = 0;
    bool bListenB3 = false;
    uint16_t wNCCI = 0;
    B3Zustand b3 = B3Zustand::Keine;
    uint16_t wBlockEin = 0;
    int nEinheiten = 0;
    Zeit tEinheit = 0;
};

// One call on the line.
struct Vermittlung::Ruf {
    uint32_t nId = 0;
    enum class Z : uint8_t { Klingelt, Verbunden, Beendet } z = Z::Klingelt;
    uint16_t wAnrufer = 0;   // PLCI of the application that placed it, 0 = the network
    int nKlient = -1;        // the command line that offered it (-1: none or demo)
    bool bFernende = false;  // placed to another number: the far end is simulated
    PartyNumber nrVon;
    PartyNumber nrGewaehlt;
    uint8_t cEAZ = 0;
    uint8_t cSI = 0;
    uint8_t cASI = 0;
    Zeit tKlingelEnde = 0;
    Zeit tAntwort = 0;   // far end answers
    Zeit tHaltEnde = 0;  // the network's caller hangs up
    int nHaltMs = 0;
    uint16_t wAngenommen = 0;  // PLCI of the application that answered
    std::vector<uint16_t> aAngebote;
    int nKanaele = 0;
    bool bFernB3 = false;      // the simulated side's B3 connection
    bool bAbgewiesen = false;  // an application refused it
    bool bRinging = false;     // rang at this line: its observers hear how it ends
    Zeit tConnected = 0;
};

}  // namespace sim
