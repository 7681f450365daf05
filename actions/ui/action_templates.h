// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates of the actions: the alerting settings (500) and the
// action list (505).
#pragma once

inline constexpr int IDD_ACTION = 500;
inline constexpr int IDD_PROG_ACTION = 505;

// Enters the actions' templates into the program's template table (once)
// and returns nId, so that a dialog can name its template while its base
// is being built.
int ActionVorlage(int nId);
