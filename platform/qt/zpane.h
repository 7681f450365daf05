// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's pane: a child window over a frame's whole client area that
// follows the frame's size, with a background colour, child controls and a
// paint event. Painting is skipped while the frame suppresses it.
#pragma once

#include <cstdint>

#include "platform/qt/zwindow.h"

class zAppFrame;
class zDC;

class zPane : public zWindow {
public:
    explicit zPane(zAppFrame* pFrame);
    ~zPane() override;

    void SetBackground(uint8_t r, uint8_t g, uint8_t b);

    // The paint event: the kit's own painting fills the background; an
    // override calls it first and draws on. Returns 1 when handled.
    virtual int Paint(zDC& dc);

    zAppFrame* GetFrame() const { return pFrame; }

private:
    zAppFrame* pFrame;
};
