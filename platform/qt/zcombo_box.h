// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list combo box (CBS_DROPDOWNLIST): a fixed list to choose from.
#pragma once

#include <functional>
#include <string>

#include "platform/qt/zcontrol.h"

class zComboBox : public zControl {
public:
    zComboBox(zDialogFrame* pDialog, int nControlId) : zControl(pDialog, nControlId) {}

    int AddString(const char* szEntry);
    void ResetContent();
    int GetCount() const;
    std::string GetString(int nIndex) const;
    // CB_ERR (-1) when nothing is selected; SetCurSel(-1) clears.
    int GetCurSel() const;
    void SetCurSel(int nIndex);

    // A greyed entry is shown but cannot be chosen.
    void EnableEntry(int nIndex, int bEnable);
    int IsEntryEnabled(int nIndex) const;
    // fn runs when the user chooses an entry (CBN_SELCHANGE); null clears.
    void SetSelChangeHandler(std::function<void()> fn);
};
