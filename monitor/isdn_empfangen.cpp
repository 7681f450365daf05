// SPDX-License-Identifier: GPL-3.0-or-later
// The answering end of the clock query.
#include "monitor/isdn_empfangen.h"

#include <cstring>

#include "monitor/abfrage_fertig.h"

ISDNEmpfangen::ISDNEmpfangen(capi::CAPIServices& rServices)
    : capi::Leitwerk(nullptr, 0xFF, 0, rServices) {}

uint16_t ISDNEmpfangen::VerbindungAktiv(const char*, const char*) {
    return 0;
}

void ISDNEmpfangen::VerbindungWurdeBeendet(uint16_t) {
    bAbfrageFertig = 1;
}

void ISDNEmpfangen::InfoDatumUhrzeit(const char* szText) {
    // The link hands over at most 39 characters; the copy is bounded anyway.
    std::strncpy(szDatumUhrzeit, szText, 39);
    szDatumUhrzeit[39] = '\0';
    DisconnectRequest(0x8A);
}

void ISDNEmpfangen::DataIndication(const uint8_t*, uint16_t) {}

void ISDNEmpfangen::MessageProcessed() {}

void ISDNEmpfangen::B3Connected() {}

void ISDNEmpfangen::B3Disconnected() {}

void ISDNEmpfangen::AllDataSent() {}

void ISDNEmpfangen::DataReceived(const uint8_t*, uint16_t) {
    bAbfrageFertig = 1;
}

void ISDNEmpfangen::DataReceivedDone() {}
