// SPDX-License-Identifier: GPL-3.0-or-later
// The alerting settings dialog "Was tun, wenn's klingelt ?" (template 500):
// how the monitor draws attention to a call and how long it stays shown.
// OK stores the six alerting values and writes the action file at once.
#pragma once

#include <cstdint>

#include "platform/qt/zcheck_box.h"
#include "platform/qt/zradio_button.h"
#include "ui/std_dlg.h"

class ActionVerwaltung;

class ActionDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the holder's alerting
    // values; after OK they are stored and the action file is written.
    ActionDialog(zWindow* pParent, ActionVerwaltung& rActions);
    ~ActionDialog() override;

    // The radio buttons 101 and 102: "Nach Anzeige wieder als &Icon" can
    // only be set together with "&Wiederherstellen des Fensters".
    void OnOtherCommand(uint32_t nId) override;

    // The list entry that shows a display time of nTicks (-1: none) and the
    // ticks that a chosen entry stands for (0 for none).
    static int SekundenIndex(int16_t nTicks);
    static int16_t TicksAusIndex(int nIndex);

    zRadioButton RadioBlinken;           // 101
    zRadioButton RadioWiederherstellen;  // 102
    zCheckBox CheckWiederIcon;           // 788
    uint16_t bWiederherstellen = 0;      // 1 while 102 was the chosen radio button

private:
    void Speichern(ActionVerwaltung& rActions);
};
