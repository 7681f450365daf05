// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// The one table between CAPI 1.1's service indicator (SI) and CAPI 2.0's
// CIP value, in both directions, for the simulated exchange and for a real
// CAPI 2.0 line, which read some values differently (wire/si_cip.cpp).
#pragma once

#include <cstdint>

namespace wire {

// Who translates: the simulated exchange (its CAPI 2.0 driver side) or a
// real CAPI 2.0 line's driver.
enum class SiCipSide : uint8_t { Exchange, Line };

// The CIP value for a 1.1 service indicator (CONNECT REQ, CONNECT IND); for
// one the table lacks, the exchange gives 0 and the line 16 (telephony).
uint16_t CipOfSi(uint8_t cSI, SiCipSide side);

// The 1.1 service indicator for a CIP value (CONNECT IND, CONNECT REQ); for
// one the table lacks, the exchange gives 0 and the line 1 (telephony).
uint8_t SiOfCip(uint16_t wCIP, SiCipSide side);

// The line's LISTEN: the CIP mask that a 1.1 SI mask asks for (bit n for
// SI or CIP n).
uint32_t CipMaskOfSiMask(uint16_t wSIMask);

}  // namespace wire
