// SPDX-License-Identifier: GPL-3.0-or-later
// The 60-byte buffer of the outside notification that goes with WM_COMMAND
// 4711 to the program owning the name of the window "WachtEventHandler":
// the caller's number, the called EAZ digit and the service indicator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "monitor/anruf_eintrag.h"

inline constexpr size_t nMeldePufferLaenge = 60;

// Rewrites all 60 bytes from the call: offset 0 the number (40 bytes,
// NUL-filled), 40 the EAZ digit or a blank, 41 four zero bytes, 45 the
// service indicator as decimal text (15 bytes, NUL-filled).
void MeldePufferFuellen(const AnrufEintrag& anruf, uint8_t (&aPuffer)[nMeldePufferLaenge]);
