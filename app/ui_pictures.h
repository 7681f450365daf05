// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's pictures, built into the program from app/resources: the
// icons 100 (the telephone) and 200 to 400 (its ringing frames) and the
// bitmaps 100 to 400 of the colour animation, as PNG bytes.
#pragma once

#include <cstddef>

struct UiBild {
    const unsigned char* pDaten = nullptr;  // null when there is no such picture
    size_t nLaenge = 0;
};

UiBild IconBild(int nId);
UiBild BitmapBild(int nId);
