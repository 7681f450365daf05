// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide values of the monitor, one each, on the program's one
// thread: the switches and layout, the start's show command, the program
// directory and the shared objects. The start-up sets them.
#pragma once

#include <cstdint>
#include <string>

class MonitorApp;
class MonitorEinstellungen;
namespace capi {
class CAPIAccess;
}
class Rufwachttor;

extern uint16_t bDebug;         // switch DEBUG
extern uint16_t bLargeMode;     // wider list columns and window
extern int16_t nStartShow;      // the show command (SW_...) of the start
extern std::string strProgDir;  // directory of the data files, with its trailing '/'

// The main window's timer counts and the remaining ticks of the alert.
extern uint16_t nTick;
extern uint16_t nAnzeigeRest;

extern MonitorApp* pMainWindow;
extern MonitorEinstellungen* pSettings;
extern capi::CAPIAccess* pAppCAPIAccess;
extern Rufwachttor* pMonitorLink;
