// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's client pane.
#include "app/zwacht_pane.h"

#include "app/ui_pictures.h"
#include "monitor/programm_werte.h"
#include "platform/qt/zbitmap.h"
#include "platform/qt/zdc.h"

zWachtPane::zWachtPane(zAppFrame* pFrameP) : zPane(pFrameP) {
    for (int i = 0; i < 4; ++i) {
        UiBild bild = BitmapBild(100 * (i + 1));
        apBitmaps[i] = new zBitmap(bild.pDaten, bild.nLaenge);
    }
}

zWachtPane::~zWachtPane() {
    for (zBitmap*& pBitmap : apBitmaps) {
        delete pBitmap;
        pBitmap = nullptr;
    }
}

const zBitmap* zWachtPane::BildFuer(int nRest) const {
    // nRest must not be negative, because % keeps the sign and would index before the table.
    static const int aIndex[4] = {0, 3, 2, 1};
    const zBitmap* pBitmap = apBitmaps[aIndex[nRest % 4]];
    return pBitmap != nullptr && pBitmap->bValid ? pBitmap : nullptr;
}

int zWachtPane::Paint(zDC& dc) {
    zPane::Paint(dc);
    if (nAnzeigeRest == 0 || !bFarbAnzeige) return 1;
    if (const zBitmap* pLinks = BildFuer(nAnzeigeRest)) dc.DrawBitmap(*pLinks, 135, 6);
    // With a count of 5 the left picture is bitmap 400 and the right one, for 4, is bitmap 100; at
    // 1 the right one is left out.
    if (nAnzeigeRest > 1)
        if (const zBitmap* pRechts = BildFuer(nAnzeigeRest - 1)) dc.DrawBitmap(*pRechts, 315, 6);
    return 1;
}
