// SPDX-License-Identifier: GPL-3.0-or-later
// The dialling end of the clock query's self-call.
#include "monitor/isdn_senden.h"

#include "monitor/abfrage_fertig.h"

ISDNSenden::ISDNSenden(capi::CAPIServices& rServices)
    : capi::Leitwerk(nullptr, 0xFF, 0, rServices) {}

uint16_t ISDNSenden::VerbindungAktiv(const char*, const char*) {
    return 0;
}

// The reason is ignored, so a call that fails ends the query just like one that was cleared after
// the greeting: B3Connected sends, AllDataSent clears, and this sets the flag.
void ISDNSenden::VerbindungWurdeBeendet(uint16_t) {
    bAbfrageFertig = 1;
}

void ISDNSenden::DataIndication(const uint8_t*, uint16_t) {}

void ISDNSenden::MessageProcessed() {}

void ISDNSenden::B3Connected() {
    SendData("Hallo Hier!", 0);
}

void ISDNSenden::B3Disconnected() {}

void ISDNSenden::AllDataSent() {
    DisconnectB3WithCause(0);
}

void ISDNSenden::DataReceivedDone() {}
