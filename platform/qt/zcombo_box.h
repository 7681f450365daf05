// A drop-down list combo box (CBS_DROPDOWNLIST): a fixed list to choose from.
#pragma once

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
};
