// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry points of a real line's CAPI.DLL, the same for every
// line: the CAPI 1.1 entry points the program calls and our own RUFWACHT_*
// entries. A line's DLL source defines, before it includes this header
// once, two functions in an anonymous namespace:
//   lines::LineDriver& EntryDriver();  // its one driver object
//   auto& EntryFace();                 // the face that takes the program's
//                                      // messages (the frame's or its own)
// and this header defines the entry points on them.
#pragma once

#pragma GCC visibility push(default)
#include "capi/capi_abi.h"
#pragma GCC visibility pop

extern "C" {

uint16_t API_REGISTER(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen) {
    return EntryFace().Register(pBuffer, nMessages, nLevel3, nDataBlocks, nDataLen);
}

uint16_t API_RELEASE(uint16_t wApplId) {
    return EntryFace().Release(wApplId);
}

uint16_t API_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return EntryFace().Put(wApplId, pMsg);
}

uint16_t API_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return EntryFace().Get(wApplId, ppMsg);
}

uint16_t API_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void)) {
    return EntryFace().SetSignal(wApplId, pfnSignal);
}

uint16_t API_GET_MANUFACTURER(char* pBuffer) {
    return EntryDriver().Manufacturer(pBuffer);
}

uint16_t API_GET_VERSION(char* pBuffer) {
    return EntryDriver().Version(pBuffer);
}

uint16_t API_GET_SERIAL_NUMBER(char* pBuffer) {
    return EntryDriver().SerialNumber(pBuffer);
}

uint16_t API_INSTALLED(void) {
    return EntryDriver().Installed();
}

uint16_t API_GET_ADDRESSMODE(void) {
    return 0;
}

uint16_t RUFWACHT_CONFIGURE(const char* szKey, const char* szValue) {
    return EntryDriver().Configure(szKey, szValue);
}

uint16_t RUFWACHT_LINE_STATE(char* pBuffer, uint16_t nSize) {
    return EntryDriver().LineState(pBuffer, nSize);
}

uint16_t RUFWACHT_LINE_FEATURES(void) {
    return EntryDriver().Features();
}

void RUFWACHT_SET_TRACE(void (*pfnTrace)(const char* szLine)) {
    EntryDriver().SetTrace(pfnTrace);
}

}  // extern "C"
