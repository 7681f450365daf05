// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide values.
#include "monitor/programm_werte.h"

// Defines the shared variables with their values before start-up: switches off, counts at zero,
// pointers null, and nStartShow at 1.
uint16_t bDebug = 0;
uint16_t bLargeMode = 0;
int16_t nStartShow = 1;
std::string strProgDir;

uint16_t nTick = 0;
uint16_t nAnzeigeRest = 0;

MonitorApp* pMainWindow = nullptr;
MonitorEinstellungen* pSettings = nullptr;
capi::CAPIAccess* pAppCAPIAccess = nullptr;
Rufwachttor* pMonitorLink = nullptr;
