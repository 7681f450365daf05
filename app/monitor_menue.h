// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 100 of the main window and the accelerator table 199, with the
// command ids of the main window's command table.
#pragma once

#include <cstdint>

#include "platform/qt/zaccel_table.h"

class zMenu;
class MonitorEinstellungen;

inline constexpr uint32_t CMD_BEENDEN = 110;
inline constexpr uint32_t CMD_EINTRAG = 120;
inline constexpr uint32_t CMD_ZEILE_LOESCHEN = 122;
inline constexpr uint32_t CMD_VERZEICHNIS = 125;
inline constexpr uint32_t CMD_LISTE_LOESCHEN = 127;
inline constexpr uint32_t CMD_RESET_CAPI = 150;
inline constexpr uint32_t CMD_NEU_STARTEN = 152;
inline constexpr uint32_t CMD_INIT_NACH_ANRUF = 155;
inline constexpr uint32_t CMD_GERUFENE_EAZ = 250;
inline constexpr uint32_t CMD_ANRUFE_LOGGEN = 300;
inline constexpr uint32_t CMD_HISTORIE = 302;
inline constexpr uint32_t CMD_IMMER_OBEN = 305;
inline constexpr uint32_t CMD_DIENST_ANZEIGEN = 309;
inline constexpr uint32_t CMD_DATUM_UHRZEIT = 350;
inline constexpr uint32_t CMD_EAZ = 370;
inline constexpr uint32_t CMD_DDE = 375;
inline constexpr uint32_t CMD_NULL_VORN = 378;
inline constexpr uint32_t CMD_ANSCHLUSS = 380;
inline constexpr uint32_t CMD_DESKTOP = 385;
inline constexpr uint32_t CMD_NETZ = 390;
inline constexpr uint32_t CMD_NUMBERS = 395;
inline constexpr uint32_t CMD_ACTION_ALLGEMEIN = 450;
inline constexpr uint32_t CMD_PROGRAMMSTART = 455;
inline constexpr uint32_t CMD_INFO = 900;
inline constexpr uint32_t CMD_ZEIGEN = 4455;
inline constexpr uint32_t CMD_MELDUNG_AUSSEN = 4711;
inline constexpr uint32_t CMD_CAPI_ABFRAGEN = 7788;
inline constexpr uint32_t CMD_NAMEN_AUFFRISCHEN = 7799;

// Builds menu 100 with every item in its state at start: 120, 122 and 127
// grayed, the option items checked as the settings say.
zMenu* MonitorMenueBauen(const MonitorEinstellungen& settings);

// The accelerator table 199: F2 120, F3 125, F4 450, F5 455, F6 150,
// F8 127, F10 900, Delete 122.
zAccelTable MonitorAccelTabelle();
