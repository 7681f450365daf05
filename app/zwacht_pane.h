// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's client pane: the column headings, the call list and,
// while an alert runs, the colour animation between the headings.
#pragma once

#include <cstdint>

#include "platform/qt/zpane.h"

class zBitmap;

class zWachtPane : public zPane {
public:
    explicit zWachtPane(zAppFrame* pFrame);
    ~zWachtPane() override;

    // The kit's painting, then the two pictures of the running alert.
    int Paint(zDC& dc) override;

    uint16_t bFarbAnzeige = 1;  // the colour animation is drawn

private:
    // The bitmap of a frame: nAnzeigeRest modulo 4 gives 0 -> 100,
    // 1 -> 400, 2 -> 300, 3 -> 200.
    const zBitmap* BildFuer(int nRest) const;

    zBitmap* apBitmaps[4] = {};  // bitmaps 100, 200, 300, 400
};
