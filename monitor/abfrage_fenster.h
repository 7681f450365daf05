// SPDX-License-Identifier: GPL-3.0-or-later
// What the clock query needs from its dialog: the message window over the
// dialog, repainting the dialog and its parent before the user interface
// stands still, the hourglass, and the dialog as the owner of the query's
// message boxes. The dialog implements it; the core's tests use a fake.
#pragma once

class AbfrageFenster {
public:
    virtual ~AbfrageFenster() = default;

    // Shows szText in the message window with the caption szTitel, the
    // dialog as its parent; returns when the user has closed it.
    virtual void ShowMeldung(const char* szText, const char* szTitel) = 0;

    // Repaints the dialog and its parent at once (UpdateWindow on both).
    virtual void SofortNeuZeichnen() = 0;

    virtual void WaitCursorOn() = 0;
    virtual void WaitCursorOff() = 0;

    // The dialog's window, the owner of the query's message boxes.
    virtual void* BoxBesitzer() = 0;
};
