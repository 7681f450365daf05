// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI.DLL: the CAPI 1.1 entry points of the simulated line. Buffers must
// lie in the low arena (GET_ADDRESSMODE answers 0); the messages delivered
// and their B3 data are placed in the registration's register buffer.
#include "sim/capi_treiber.h"

#pragma GCC visibility push(default)
#include "capi/capi_abi.h"
#pragma GCC visibility pop

namespace {

sim::CapiTreiber& Treiber() {
    static sim::CapiTreiber t(1);
    return t;
}

}  // namespace

extern "C" {

uint16_t API_REGISTER(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen) {
    return Treiber().Register11(pBuffer, nMessages, nLevel3, nDataBlocks, nDataLen);
}

uint16_t API_RELEASE(uint16_t wApplId) {
    return Treiber().Release(wApplId);
}

uint16_t API_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return Treiber().Put(wApplId, pMsg);
}

uint16_t API_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return Treiber().Get(wApplId, ppMsg);
}

uint16_t API_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void)) {
    return Treiber().SetSignal(wApplId, pfnSignal);
}

uint16_t API_GET_MANUFACTURER(char* pBuffer) {
    return sim::CapiTreiber::Text(pBuffer, "isdnsim (simulierte ISDN-Leitung)");
}

uint16_t API_GET_VERSION(char* pBuffer) {
    return sim::CapiTreiber::Text(pBuffer, "CAPI 1.1, isdnsim 1.0");
}

uint16_t API_GET_SERIAL_NUMBER(char* pBuffer) {
    return sim::CapiTreiber::Text(pBuffer, "0000001");
}

uint16_t API_INSTALLED(void) {
    return Treiber().Installed();
}

uint16_t API_GET_ADDRESSMODE(void) {
    return 0;
}

}  // extern "C"
