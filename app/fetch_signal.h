// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's signal that a message waits: the callback the program hands
// to SET_SIGNAL. Drivers call it from their own threads; it queues the
// command 7788 to the main window, so the program's one thread runs the
// same fetch as the timer's poll at once. The timer's poll stays: a signal
// that finds no window, or a fetch that the poll's rules refuse, leaves the
// message for the next tick.
#pragma once

class zAppFrame;

class FetchSignal {
public:
    // The callback for SET_SIGNAL, safe on any thread.
    static void Signal();
    // The window that takes the queued fetch (null: none). Called on the
    // program's thread; once it returns with null, no signal reaches the
    // old window any more.
    static void SetTarget(zAppFrame* pFrame);
};
