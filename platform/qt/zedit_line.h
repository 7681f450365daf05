// SPDX-License-Identifier: GPL-3.0-or-later
// A single-line edit: text limit (EM_LIMITTEXT) and selection (EM_SETSEL).
#pragma once

#include "platform/qt/zcontrol.h"

class zEditLine : public zControl {
public:
    zEditLine(zDialogFrame* pDialog, int nControlId) : zControl(pDialog, nControlId) {}

    // At most nChars characters can be typed or pasted (0 = the kit's
    // largest limit). Text set by the program is kept whole even when it is
    // longer; the user can then delete but not add.
    void LimitText(int nChars);
    // Selects characters nFrom to nTo (end clamped to the text; -1 = end).
    void SetSelection(int nFrom, int nTo);
    int GetSelectionStart() const;
    int GetSelectionEnd() const;
    // Types the text at the cursor as the user would, within the limits.
    void Type(const char* szText);
};
