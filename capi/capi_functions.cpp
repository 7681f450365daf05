// SPDX-License-Identifier: GPL-3.0-or-later
// The driver binding: loading, the entry points by name, the guards.
#include "capi/capi_functions.h"

#include <cstdio>

#include "platform/api/message_box.h"

namespace capi {
namespace {

// The description appended to a load error, by the Windows load error code.
const char* LoadErrorText(uint16_t wCode) {
    // Each path returns a string literal, so the caller gets a text for any code and has nothing
    // to free. A \x escape takes in every hex digit after it. The texts here are fine because l, r
    // and h follow, but an umlaut before a digit or a letter from a to f needs the literal split.
    switch (wCode) {
        case 0:
        case 11:
            return "Kein Speicher mehr oder ung\xFCltige Datei";
        case 2:
        case 3:
            return "Datei nicht gefunden";
        case 8:
            return "Nicht genug Speicher vorhanden";
        case 10:
            return "Ung\xFCltige Windows-Version";
        case 12:
            return "Nicht f\xFCr dieses Betriebssystem";
        case 20:
            return "Ung\xFCltige DLL-Datei";
        case 21:
            return "32-bit Windows-Erweiterung ist erforderlich";
        default:
            return "<keine n\xE4here Beschreibung>";
    }
}

// What a CAPI 2.0 registration without its entry point returns: the info
// word "Fehler beim Registrieren".
constexpr uint16_t kRegisterEntryMissing = 0x1001;

// The cast checks nothing: the type named at the call must match the real signature of the entry.
// A null address stays null, and the later tests for missing entries rest on that.
template <typename Fn>
Fn As(void* p) {
    return reinterpret_cast<Fn>(p);
}

}  // namespace

// Works in three steps: load a library, fetch the entries of its version, then decide bValid. A
// failed load returns early with bValid still 0 and all entry pointers null.
CAPIFunctions::CAPIFunctions(int nMode, uint16_t bErrorReports, CAPIServices& rServicesP)
    : rServices(rServicesP) {
    // dlopen shows no boxes of its own, so there is no error mode to switch
    // off around the loading.
    const char* pszTried = nullptr;
    if (nMode == 0 || nMode == 2) {
        pszTried = "CAPI.DLL";
        hLibrary = rServices.pLoader->LoadLibrary(pszTried, &wLoadError);
    }
    // Reached at once for mode 1, and for mode 2 only after "CAPI.DLL" failed. bCAPI20 is set
    // before the load and stays 1 when the load fails, so it tells which version was tried last,
    // not that one is bound.
    if (!hLibrary && nMode != 0) {
        bCAPI20 = 1;
        pszTried = "CAPI20.DLL";
        // Shares wLoadError with the first attempt, so the box pairs the file tried last with the
        // code of that attempt.
        hLibrary = rServices.pLoader->LoadLibrary(pszTried, &wLoadError);
    }
    if (!hLibrary) {
        if (bErrorReports && pszTried) ShowLoadError(pszTried);
        return;
    }
    // Entry() needs the handle, so this must stay behind the return above. Eight pointers serve
    // both versions; only registration and the tenth entry have pointers of their own, and those
    // of the other version stay null.
    if (bCAPI20) {
        pfnRegister20 = As<PFN_CAPI_REGISTER>(Entry("CAPI_REGISTER"));
        pfnRelease = As<PFN_API_RELEASE>(Entry("CAPI_RELEASE"));
        pfnPutMessage = As<PFN_API_PUT_MESSAGE>(Entry("CAPI_PUT_MESSAGE"));
        pfnGetMessage = As<PFN_API_GET_MESSAGE>(Entry("CAPI_GET_MESSAGE"));
        pfnSetSignal = As<PFN_API_SET_SIGNAL>(Entry("CAPI_SET_SIGNAL"));
        pfnGetManufacturer = As<PFN_API_GET_MANUFACTURER>(Entry("CAPI_GET_MANUFACTURER"));
        pfnGetVersion = As<PFN_API_GET_VERSION>(Entry("CAPI_GET_VERSION"));
        pfnGetSerialNo = As<PFN_API_GET_SERIAL_NUMBER>(Entry("CAPI_GET_SERIAL_NUMBER"));
        pfnInstalled = As<PFN_API_INSTALLED>(Entry("CAPI_INSTALLED"));
        pfnGetProfile = As<PFN_CAPI_GET_PROFILE>(Entry("CAPI_GET_PROFILE"));
    } else {
        pfnRegister11 = As<PFN_API_REGISTER>(Entry("API_REGISTER"));
        pfnRelease = As<PFN_API_RELEASE>(Entry("API_RELEASE"));
        pfnPutMessage = As<PFN_API_PUT_MESSAGE>(Entry("API_PUT_MESSAGE"));
        pfnGetMessage = As<PFN_API_GET_MESSAGE>(Entry("API_GET_MESSAGE"));
        pfnSetSignal = As<PFN_API_SET_SIGNAL>(Entry("API_SET_SIGNAL"));
        pfnGetManufacturer = As<PFN_API_GET_MANUFACTURER>(Entry("API_GET_MANUFACTURER"));
        pfnGetVersion = As<PFN_API_GET_VERSION>(Entry("API_GET_VERSION"));
        pfnGetSerialNo = As<PFN_API_GET_SERIAL_NUMBER>(Entry("API_GET_SERIAL_NUMBER"));
        pfnInstalled = As<PFN_API_INSTALLED>(Entry("API_INSTALLED"));
        pfnGetAddressMode = As<PFN_API_GET_ADDRESSMODE>(Entry("API_GET_ADDRESSMODE"));
    }
    if (!bErrorReports) {
        // Without reports the library counts as bound; an entry that was not
        // found fails when it is called.
        bValid = 1;
        return;
    }
    // Checks the registration entry of the loaded version and the eight shared ones.
    bool bCommon = (bCAPI20 ? pfnRegister20 != nullptr : pfnRegister11 != nullptr) && pfnRelease &&
                   pfnPutMessage && pfnGetMessage && pfnSetSignal && pfnGetManufacturer &&
                   pfnGetVersion && pfnGetSerialNo && pfnInstalled;
    // The tenth entry depends on the version: a 1.1 library without API_GET_PROFILE still passes,
    // one without API_GET_ADDRESSMODE does not.
    bool bTenth = bCAPI20 ? pfnGetProfile != nullptr : pfnGetAddressMode != nullptr;
    if (bCommon && bTenth)
        bValid = 1;
    else
        Fatal("Dynalink-Fehler");
}

// Tests the handle and not bValid, because a library with a missing entry stays loaded while
// bValid is 0. Copying is deleted, so each handle is freed once.
CAPIFunctions::~CAPIFunctions() {
    if (hLibrary) rServices.pLoader->FreeLibrary(hLibrary);
}

void* CAPIFunctions::Entry(const char* pszName) {
    return rServices.pLoader->GetProcAddress(hLibrary, pszName);
}

// Only shows the box and then returns, so every caller has to leave with a result of its own.
void CAPIFunctions::Fatal(const char* pszText) {
    rServices.pMessageBox->MessageBox(nullptr, pszText, kFatalCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CAPIFunctions::ShowLoadError(const char* pszFile) {
    char szText[128];
    // The code is a 16-bit value printed signed.
    std::snprintf(szText, sizeof szText, "%s kann nicht geladen werden. Code %d: %s", pszFile,
                  int(int16_t(wLoadError)), LoadErrorText(wLoadError));
    Fatal(szText);
}

uint16_t CAPIFunctions::Register(void* pBuffer, uint16_t nMessages, uint16_t nLevel3,
                                 uint16_t nDataBlocks, uint16_t nDataLen) {
    if (!bValid) {
        Fatal("Register(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    if (bCAPI20) {
        Fatal("Register f\xFCr CAPI1.1 aufgerufen - CAPI 2.0 ist aber geladen");
        return 0;
    }
    return pfnRegister11 ? pfnRegister11(pBuffer, nMessages, nLevel3, nDataBlocks, nDataLen) : 0;
}

// The compiler tells the two overloads apart by their arguments, a buffer pointer first or an id
// pointer last; whether the loaded library fits is only known at run time, hence the bCAPI20 test.
uint16_t CAPIFunctions::Register(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                                 uint16_t nMaxDataLen, uint16_t* pwApplId) {
    if (!bValid) {
        Fatal("Register(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    if (!bCAPI20) {
        Fatal("Register f\xFCr CAPI2.0 aufgerufen - CAPI 1.1 ist aber geladen");
        return 0;
    }
    // A missing entry (a binding without reports) fails: 0 would say registered.
    return pfnRegister20
               ? pfnRegister20(nMsgBufSize, nMaxLevel3, nMaxDataBlocks, nMaxDataLen, pwApplId)
               : kRegisterEntryMissing;
}

// Unlike the message operations this one shows no box; an unbound object just yields 0.
uint16_t CAPIFunctions::Release(uint16_t wApplId) {
    if (!bValid || !pfnRelease) return 0;
    return pfnRelease(wApplId);
}

uint16_t CAPIFunctions::PutMessage(uint16_t wApplId, void* pMsg) {
    if (!bValid) {
        Fatal("PutMessage(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    // Two levels of failure: an unbound object is reported above, while an entry missing from a
    // binding made without reports gives 0 with no box.
    return pfnPutMessage ? pfnPutMessage(wApplId, pMsg) : 0;
}

// Only the driver writes *ppMsg; when the call does not reach it, the pointer keeps what the
// caller put there.
uint16_t CAPIFunctions::GetMessage(uint16_t wApplId, void** ppMsg) {
    if (!bValid) {
        Fatal("GetMessage(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    // A missing entry delivers nothing: the queue counts as empty.
    return pfnGetMessage ? pfnGetMessage(wApplId, ppMsg) : kCapiQueueEmpty;
}

uint16_t CAPIFunctions::SetSignal(uint16_t wApplId, void (*pfnSignal)(void)) {
    if (!bValid) {
        Fatal("SetSignal(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    return pfnSetSignal ? pfnSetSignal(wApplId, pfnSignal) : 0;
}

// No length goes along with pBuffer, so the caller must provide as much room as the driver writes.
uint16_t CAPIFunctions::GetManufacturer(char* pBuffer) {
    if (!bValid) {
        Fatal("GetManufacturer(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    return pfnGetManufacturer ? pfnGetManufacturer(pBuffer) : 0;
}

uint16_t CAPIFunctions::GetVersion(char* pBuffer) {
    if (!bValid) {
        Fatal("GetVersion(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    return pfnGetVersion ? pfnGetVersion(pBuffer) : 0;
}

uint16_t CAPIFunctions::GetSerialNo(char* pBuffer) {
    if (!bValid) {
        Fatal("GetSerialNo(): CAPIFunctions-Objekt ist nicht g\xFCltig!");
        return 0;
    }
    return pfnGetSerialNo ? pfnGetSerialNo(pBuffer) : 0;
}

// Shows no box when unbound, which lets a caller probe for a driver quietly.
uint16_t CAPIFunctions::Installed() {
    // Called only on a valid binding; a missing entry means no driver.
    if (!bValid || !pfnInstalled) return 0;
    return pfnInstalled();
}

// Tests the version and the pointer, not bValid. After a failed mode 0 load the pointer is null
// and the result is 0 without a box.
uint16_t CAPIFunctions::GetAddressMode() {
    if (bCAPI20) {
        Fatal("GetAddressMode f\xFCr CAPI1.1 aufgerufen - CAPI 2.0 ist aber geladen");
        return 0;
    }
    return pfnGetAddressMode ? pfnGetAddressMode() : 0;
}

// The counterpart of GetAddressMode: a 1.1 binding never fetches this entry, so the version guard
// answers before the pointer is looked at.
uint16_t CAPIFunctions::GetProfile(void* pBuffer, uint16_t wController) {
    if (!bCAPI20) {
        Fatal("GetProfile f\xFCr CAPI2.0 aufgerufen - CAPI 1.1 ist aber geladen");
        return 0;
    }
    return pfnGetProfile ? pfnGetProfile(pBuffer, wController) : 0;
}

}  // namespace capi
