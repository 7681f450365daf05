// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's main procedure: everything between the kit handing over
// control and getting it back. Reads the switches, creates the shared CAPI
// registration, works out the data directory and the layout, loads the
// settings, creates the main window, runs the message loop and tears
// everything down in order.
#pragma once

class zApp;

// Returns the exit code of the message loop (0 on every path).
int RufwachtMain(zApp& app);
