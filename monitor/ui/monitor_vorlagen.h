// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates of the monitor's dialogs: the call's name (300), the
// whole directory (520), the leading zero (550), the listened EAZs (600),
// the DDE parameters (700), the clock query (400) and the line (380).
#pragma once

inline constexpr int IDD_ANRUF_BEARB = 300;
// Template 300 with the place of an unknown caller on a line of its own.
inline constexpr int IDD_CALL_NAME_PLACE = 301;
inline constexpr int IDD_DATUM_UHRZEIT = 400;
inline constexpr int IDD_RUFNR_NAMEN = 520;
inline constexpr int IDD_NULL_PAD = 550;
inline constexpr int IDD_EAZ = 600;
inline constexpr int IDD_DDE_PARA = 700;
inline constexpr int IDD_ANSCHLUSS = 380;

// Enters the monitor's templates into the program's template table (once)
// and returns nId, so that a dialog can name its template while its base
// is being built.
int MonitorVorlage(int nId);
