// SPDX-License-Identifier: GPL-3.0-or-later
// CAPIFunctions: the binding of the CAPI driver library. Loads "CAPI.DLL"
// (CAPI 1.1) or "CAPI20.DLL" (CAPI 2.0), fetches the entry points by name and
// offers one guarded operation per entry point.
#pragma once

#include <cstdint>

#include "capi/capi_abi.h"
#include "capi/capi_services.h"
#include "platform/api/library_loader.h"

namespace capi {

// Caption and icon of every failure the binding and the registration show.
inline constexpr const char* kFatalCaption = "Fataler Fehler";

class CAPIFunctions {
public:
    // nMode 0: "CAPI.DLL" only; 1: "CAPI20.DLL" only; 2: "CAPI.DLL", then
    // "CAPI20.DLL". bErrorReports: load failures and missing entry points are
    // shown in message boxes.
    CAPIFunctions(int nMode, uint16_t bErrorReports,
                  CAPIServices& rServices = CAPIServices::Program());
    ~CAPIFunctions();
    CAPIFunctions(const CAPIFunctions&) = delete;
    CAPIFunctions& operator=(const CAPIFunctions&) = delete;

    // CAPI 1.1 registration: the application id, 0 when not registered.
    uint16_t Register(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen);
    // CAPI 2.0 registration: 0 when registered (*pwApplId set), else an error.
    uint16_t Register(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                      uint16_t nMaxDataLen, uint16_t* pwApplId);
    uint16_t Release(uint16_t wApplId);
    uint16_t PutMessage(uint16_t wApplId, void* pMsg);
    uint16_t GetMessage(uint16_t wApplId, void** ppMsg);
    uint16_t SetSignal(uint16_t wApplId, void (*pfnSignal)(void));
    uint16_t GetManufacturer(char* pBuffer);
    uint16_t GetVersion(char* pBuffer);
    uint16_t GetSerialNo(char* pBuffer);
    uint16_t Installed();
    uint16_t GetAddressMode();
    uint16_t GetProfile(void* pBuffer, uint16_t wController);

    uint16_t bValid = 0;
    uint16_t bCAPI20 = 0;
    LibraryLoader::Handle hLibrary = nullptr;  // null: wLoadError says why
    uint16_t wLoadError = 0;

private:
    void Fatal(const char* pszText);
    void ShowLoadError(const char* pszFile);
    void* Entry(const char* pszName);

    CAPIServices& rServices;

    PFN_API_REGISTER pfnRegister11 = nullptr;
    PFN_CAPI_REGISTER pfnRegister20 = nullptr;
    PFN_API_RELEASE pfnRelease = nullptr;
    PFN_API_PUT_MESSAGE pfnPutMessage = nullptr;
    PFN_API_GET_MESSAGE pfnGetMessage = nullptr;
    PFN_API_SET_SIGNAL pfnSetSignal = nullptr;
    PFN_API_GET_MANUFACTURER pfnGetManufacturer = nullptr;
    PFN_API_GET_VERSION pfnGetVersion = nullptr;
    PFN_API_GET_SERIAL_NUMBER pfnGetSerialNo = nullptr;
    PFN_API_INSTALLED pfnInstalled = nullptr;
    PFN_API_GET_ADDRESSMODE pfnGetAddressMode = nullptr;
    PFN_CAPI_GET_PROFILE pfnGetProfile = nullptr;
};

}  // namespace capi
