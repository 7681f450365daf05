// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that gives the caller of the selected list line a name
// (template 300): number and name of a call record, the call's service
// shown beside them, and the place of an unknown caller on a line of its own
// when the number form knows one.
#pragma once

#include <string>

#include "monitor/anruf_eintrag.h"
#include "platform/qt/zedit_line.h"
#include "ui/std_dlg.h"

class AnrufBearbDlg : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the record. When it is
    // accepted the record's name and number are the edited texts.
    AnrufBearbDlg(zWindow* pParent, AnrufEintrag& rAnruf);

    // The number must be given, with a '*' only at its end, and the name.
    int OnOk() override;

    zEditLine EditName;    // control 120
    zEditLine EditNummer;  // control 110

private:
    AnrufBearbDlg(zWindow* pParent, AnrufEintrag& rAnruf, const std::string& strPlace);
};
