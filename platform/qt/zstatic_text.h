// SPDX-License-Identifier: GPL-3.0-or-later
// A static text (left or centred, "\n" starts a row), on a dialog or a pane.
#pragma once

#include <cstdint>

#include "platform/qt/zcontrol.h"

class zStaticText : public zControl {
public:
    zStaticText(zDialogFrame* pDialog, int nControlId) : zControl(pDialog, nControlId) {}
    // A new static text on a pane at a pixel rectangle (SS_LEFT or SS_CENTER).
    zStaticText(zWindow* pParent, int nControlId, const char* szText, const zRect& rc,
                uint32_t dwStyle = 0);
};
