// SPDX-License-Identifier: GPL-3.0-or-later
// The driver ABI: the C entry points that a CAPI driver library exports.
// CAPI.DLL carries the CAPI 1.1 "API_" names, CAPI20.DLL the CAPI 2.0
// "CAPI_" names. Pointers in arguments are native; far pointers inside
// messages are 32-bit flat addresses into the low memory arena.
#pragma once

#include <cstdint>

extern "C" {

// Info code of GET_MESSAGE when the application's queue is empty.
inline constexpr uint16_t kCapiQueueEmpty = 0x1006;

// CAPI 1.1 (CAPI.DLL)
typedef uint16_t (*PFN_API_REGISTER)(void* pBuffer, uint16_t nMessages, uint16_t nLevel3,
                                     uint16_t nDataBlocks, uint16_t nDataLen);
typedef uint16_t (*PFN_API_RELEASE)(uint16_t wApplId);
typedef uint16_t (*PFN_API_PUT_MESSAGE)(uint16_t wApplId, void* pMsg);
typedef uint16_t (*PFN_API_GET_MESSAGE)(uint16_t wApplId, void** ppMsg);
typedef uint16_t (*PFN_API_SET_SIGNAL)(uint16_t wApplId, void (*pfnSignal)(void));
typedef uint16_t (*PFN_API_GET_MANUFACTURER)(char* pBuffer);
typedef uint16_t (*PFN_API_GET_VERSION)(char* pBuffer);
typedef uint16_t (*PFN_API_GET_SERIAL_NUMBER)(char* pBuffer);
typedef uint16_t (*PFN_API_INSTALLED)(void);
typedef uint16_t (*PFN_API_GET_ADDRESSMODE)(void);

// CAPI 2.0 (CAPI20.DLL)
typedef uint16_t (*PFN_CAPI_REGISTER)(uint16_t nMsgBufSize, uint16_t nMaxLevel3,
                                      uint16_t nMaxDataBlocks, uint16_t nMaxDataLen,
                                      uint16_t* pwApplId);
typedef uint16_t (*PFN_CAPI_RELEASE)(uint16_t wApplId);
typedef uint16_t (*PFN_CAPI_PUT_MESSAGE)(uint16_t wApplId, void* pMsg);
typedef uint16_t (*PFN_CAPI_GET_MESSAGE)(uint16_t wApplId, void** ppMsg);
typedef uint16_t (*PFN_CAPI_SET_SIGNAL)(uint16_t wApplId, void (*pfnSignal)(void));
typedef uint16_t (*PFN_CAPI_GET_MANUFACTURER)(char* pBuffer);
typedef uint16_t (*PFN_CAPI_GET_VERSION)(char* pBuffer);
typedef uint16_t (*PFN_CAPI_GET_SERIAL_NUMBER)(char* pBuffer);
typedef uint16_t (*PFN_CAPI_INSTALLED)(void);
typedef uint16_t (*PFN_CAPI_GET_PROFILE)(void* pBuffer, uint16_t wController);

// Entries of our own that a real line's CAPI.DLL adds (used when present).
// RUFWACHT_LINE_STATE's result: the line's state.
inline constexpr uint16_t kLineConnected = 0;
inline constexpr uint16_t kLineConnecting = 1;
inline constexpr uint16_t kLineDown = 2;
inline constexpr uint16_t kLineNotConfigured = 3;
// RUFWACHT_LINE_FEATURES' bits.
inline constexpr uint16_t kLineCanRefuse = 0x0001;
inline constexpr uint16_t kLineCanPlaceCalls = 0x0002;

typedef uint16_t (*PFN_RUFWACHT_CONFIGURE)(const char* szKey, const char* szValue);
typedef uint16_t (*PFN_RUFWACHT_LINE_STATE)(char* pBuffer, uint16_t nSize);
typedef uint16_t (*PFN_RUFWACHT_LINE_FEATURES)(void);
typedef void (*PFN_RUFWACHT_SET_TRACE)(void (*pfnTrace)(const char* szLine));

// Declarations for the driver libraries themselves.
uint16_t API_REGISTER(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen);
uint16_t API_RELEASE(uint16_t wApplId);
uint16_t API_PUT_MESSAGE(uint16_t wApplId, void* pMsg);
uint16_t API_GET_MESSAGE(uint16_t wApplId, void** ppMsg);
uint16_t API_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void));
uint16_t API_GET_MANUFACTURER(char* pBuffer);
uint16_t API_GET_VERSION(char* pBuffer);
uint16_t API_GET_SERIAL_NUMBER(char* pBuffer);
uint16_t API_INSTALLED(void);
uint16_t API_GET_ADDRESSMODE(void);

uint16_t CAPI_REGISTER(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                       uint16_t nMaxDataLen, uint16_t* pwApplId);
uint16_t CAPI_RELEASE(uint16_t wApplId);
uint16_t CAPI_PUT_MESSAGE(uint16_t wApplId, void* pMsg);
uint16_t CAPI_GET_MESSAGE(uint16_t wApplId, void** ppMsg);
uint16_t CAPI_SET_SIGNAL(uint16_t wApplId, void (*pfnSignal)(void));
uint16_t CAPI_GET_MANUFACTURER(char* pBuffer);
uint16_t CAPI_GET_VERSION(char* pBuffer);
uint16_t CAPI_GET_SERIAL_NUMBER(char* pBuffer);
uint16_t CAPI_INSTALLED(void);
uint16_t CAPI_GET_PROFILE(void* pBuffer, uint16_t wController);

uint16_t RUFWACHT_CONFIGURE(const char* szKey, const char* szValue);
uint16_t RUFWACHT_LINE_STATE(char* pBuffer, uint16_t nSize);
uint16_t RUFWACHT_LINE_FEATURES(void);
void RUFWACHT_SET_TRACE(void (*pfnTrace)(const char* szLine));

}  // extern "C"
