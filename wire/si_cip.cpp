// SPDX-License-Identifier: GPL-3.0-or-later
// The SI/CIP table. Each row pairs a service indicator with a CIP value and
// says in which direction the exchange and the line use it; the first row
// that fits a lookup gives the answer.
#include "wire/si_cip.h"

#include <array>

namespace wire {

namespace {

// Directions a row holds for one side.
enum : uint8_t {
    kToCip = 1,  // SI -> CIP
    kToSi = 2,   // CIP -> SI
    kBoth = kToCip | kToSi,
    kMask = 4,  // the line's LISTEN mask: SI bit -> CIP bit
};

struct Row {
    uint8_t cSI;
    uint16_t wCIP;
    uint8_t fExchange;
    uint8_t fLine;
};

// SI  CIP   exchange  line
constexpr std::array<Row, 10> kTable{{
    {1, 1, kBoth, kToSi | kMask},   // speech; the line sends telephony (16) for SI 1
    {1, 16, kToSi, kBoth | kMask},  // telephony
    {1, 4, 0, kToSi | kMask},      // 3.1 kHz audio: the line reads it as SI 1, the exchange as SI 2
    {2, 4, kBoth, 0},              // a/b services (analog): the exchange's only
    {4, 4, 0, kToCip | kMask},     // the line sends SI 4 as 3.1 kHz audio, the exchange as 18
    {4, 18, kBoth, 0},             // group 4 fax: the exchange's SI 4
    {7, 2, kBoth, kBoth | kMask},  // unrestricted digital data
    {7, 3, kToSi, kToSi | kMask},  // restricted digital data
    {5, 2, 0, kToCip | kMask},     // SI 5 (videotex) as data: the line's only
    {5, 3, 0, kMask},              // SI 5 listens for restricted data too, on the line
}};

uint8_t Flags(const Row& r, SiCipSide side) {
    return side == SiCipSide::Exchange ? r.fExchange : r.fLine;
}

}  // namespace

uint16_t CipOfSi(uint8_t cSI, SiCipSide side) {
    for (const Row& r : kTable)
        if (r.cSI == cSI && (Flags(r, side) & kToCip)) return r.wCIP;
    return side == SiCipSide::Exchange ? 0 : 16;
}

uint8_t SiOfCip(uint16_t wCIP, SiCipSide side) {
    for (const Row& r : kTable)
        if (r.wCIP == wCIP && (Flags(r, side) & kToSi)) return r.cSI;
    return side == SiCipSide::Exchange ? 0 : 1;
}

uint32_t CipMaskOfSiMask(uint16_t wSIMask) {
    uint32_t dw = 0;
    for (const Row& r : kTable)
        if ((r.fLine & kMask) && (wSIMask & (1u << r.cSI))) dw |= 1u << r.wCIP;
    return dw;
}

}  // namespace wire
