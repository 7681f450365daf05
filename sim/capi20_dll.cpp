// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI20.DLL: the CAPI 2.0 entry points of the simulated line. The driver
// keeps the messages it delivers in a low buffer of its own, so the 32-bit
// data pointers in DATA_B3 IND are real addresses.
#include "sim/capi_treiber.h"

#pragma GCC visibility push(default)
#include "capi/capi_abi.h"
#pragma GCC visibility pop

namespace {

sim::CapiTreiber& Treiber() {
    static sim::CapiTreiber t(2);
    return t;
}

}  // namespace

extern "C" {

uint16_t CAPI_REGISTER(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                       uint16_t nMaxDataLen, uint16_t* pwApplId) {
    return Treiber().Register20(nMsgBufSize, nMaxLevel3, nMaxDataBlocks, nMaxDataLen, pwApplId);
}

uint16_t CAPI_RELEASE(uint16_t wApplId) {
    return Treiber().Release(wApplId);
}

uint16_t CAPI_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return Treiber().Put(wApplId, pMsg);
}

uint16_t CAPI_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return Treiber().Get(wApplId, ppMsg);
}

uint16_t CAPI_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void)) {
    return Treiber().SetSignal(wApplId, pfnSignal);
}

uint16_t CAPI_GET_MANUFACTURER(char* pBuffer) {
    return sim::CapiTreiber::Text(pBuffer, "isdnsim (simulierte ISDN-Leitung)");
}

uint16_t CAPI_GET_VERSION(char* pBuffer) {
    return sim::CapiTreiber::Text(pBuffer, "CAPI 2.0, isdnsim 1.0");
}

uint16_t CAPI_GET_SERIAL_NUMBER(char* pBuffer) {
    return sim::CapiTreiber::Text(pBuffer, "0000001");
}

uint16_t CAPI_INSTALLED(void) {
    return Treiber().Installed();
}

uint16_t CAPI_GET_PROFILE(void* pBuffer, uint16_t wController) {
    return Treiber().Profile(pBuffer, wController);
}

}  // extern "C"
