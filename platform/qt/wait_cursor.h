// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass pair. WaitCursorOn does nothing while it is active; else it
// sets the wait cursor, remembering the current one, and marks itself
// active. WaitCursorOff puts the remembered cursor back when active and
// clears the mark in any case.
#pragma once

void WaitCursorOn();
void WaitCursorOff();
int IsWaitCursorOn();
