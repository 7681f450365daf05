// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI registration: binding, registration with retry, buffers in DOS or
// ordinary memory, request numbering, message traffic.
#include "capi/capi_access.h"

#include <cstdio>
#include <cstring>

#include "capi/capi_functions.h"
#include "capi/capi_message.h"
#include "platform/api/low_arena.h"
#include "platform/api/memory_probe.h"
#include "platform/api/message_box.h"
#include "util/contract.h"

namespace capi {
namespace {

// Size of the buffer that InfoText clears as a whole and ends at index 179.
constexpr size_t kScratchSize = 180;
// Counts the tries after the first one: a driver that keeps answering 0 is called 51 times, with
// no pause between the tries.
constexpr int kRegisterRetries = 50;

}  // namespace

CAPIAccess::CAPIAccess(int nMessages, int nLevel3, int nAnzahlB3DataP, int nMaxLenB3DataP,
                       CAPIServices& rServicesP)
    : nAnzahlB3Data(int16_t(nAnzahlB3DataP)),
      nMaxLenB3Data(int16_t(nMaxLenB3DataP)),
      rServices(rServicesP) {
    pCAPIFunctions = new CAPIFunctions(2, 1, rServices);
    if (!pCAPIFunctions->bValid) return;
    if (!pCAPIFunctions->Installed()) {
        Fatal("Die ISDN-CAPI-Schnittstelle ist nicht installiert");
        return;
    }
    // The driver works out the size from the counts it is given, so the
    // buffer gets the full size even where a 16-bit sum would wrap.
    nRegisterBufferSize =
        size_t(uint16_t(nAnzahlB3DataP)) * uint16_t(nLevel3) * uint16_t(nMaxLenB3DataP) +
        size_t(uint16_t(nMessages)) * kMaxMsgLen;

    if (pCAPIFunctions->bCAPI20) {
        // The message buffer size is 1024 bytes plus 1024 per connection, so 2048 for one
        // connection. The return value is the error and the id arrives through wApplId, whereas
        // the 1.1 call below returns the id itself.
        uint16_t wError =
            pCAPIFunctions->Register(uint16_t(1024 * nLevel3 + 1024), uint16_t(nLevel3),
                                     uint16_t(nAnzahlB3DataP), uint16_t(nMaxLenB3DataP), &wApplId);
        if (wError) {
            char szText[128];
            // 16-bit values are printed signed, as the 16-bit %d did.
            std::snprintf(szText, sizeof szText, "CAPI-Registrierung ist gescheitert (%d)\n",
                          int(int16_t(wError)));
            Fatal(szText);
            return;
        }
        if (rServices.bDebug) {
            char szText[64];
            std::snprintf(szText, sizeof szText, "Register() - AppId = %d", int(int16_t(wApplId)));
            DebugNotice(szText);
        }
        // The wDosSel flags keep their 0 in this branch, so the destructor returns these buffers
        // to ordinary memory.
        pScratch = static_cast<char*>(Alloc(false, kScratchSize));
        pRegisterBuffer = static_cast<uint8_t*>(Alloc(false, nRegisterBufferSize));
        pWholeMsg = static_cast<uint8_t*>(Alloc(false, kMaxMsgLen));
        if (!pScratch || !pRegisterBuffer || !pWholeMsg) {
            // Not valid: the destructor would not release the id, so it is
            // given back here rather than left registered with the driver.
            pCAPIFunctions->Release(wApplId);
            return;
        }
    } else {
        // Has to be read before UsesDosMemory is asked, which decides from it where the buffers
        // go.
        bAddressMode = pCAPIFunctions->GetAddressMode();
        bool bDos = UsesDosMemory();
        pScratch = static_cast<char*>(Alloc(bDos, kScratchSize));
        // Each allocation is tried only if the one before it worked, and its flag is set only once
        // it has worked itself. After a failure the later pointers stay null and the trial is
        // skipped.
        if (pScratch) wDosSelScratch = bDos;
        if (pScratch) pRegisterBuffer = static_cast<uint8_t*>(Alloc(bDos, nRegisterBufferSize));
        if (pRegisterBuffer) wDosSelRegister = bDos;
        if (pRegisterBuffer) pWholeMsg = static_cast<uint8_t*>(Alloc(bDos, kMaxMsgLen));
        if (pWholeMsg) wDosSelWholeMsg = bDos;
        // Takes one data block and gives it back, to learn before registering whether
        // AllocDataBuffer can deliver one. A block length of 0 or less also ends the construction
        // here.
        void* pTrial = pWholeMsg ? AllocDataBuffer() : nullptr;
        FreeDataBuffer(pTrial);
        if (!pTrial) {
            // The last literal is split after \xF6 because a hex escape takes in every hex digit
            // that follows, and the c of "cke" is one.
            if (bDos)
                Fatal(
                    "Nicht gen\xFCgend DOS-Speicher (<1MB-Addressbereich) vorhanden\n"
                    "Benutzen Sie bitte weniger UMB-Speicherbl\xF6"
                    "cke");
            return;
        }
        wApplId = pCAPIFunctions->Register(pRegisterBuffer, uint16_t(nMessages), uint16_t(nLevel3),
                                           uint16_t(nAnzahlB3DataP), uint16_t(nMaxLenB3DataP));
        int nRetries = 0;
        while (wApplId == 0 && nRetries < kRegisterRetries) {
            ++nRetries;
            wApplId =
                pCAPIFunctions->Register(pRegisterBuffer, uint16_t(nMessages), uint16_t(nLevel3),
                                         uint16_t(nAnzahlB3DataP), uint16_t(nMaxLenB3DataP));
        }
        // Comes before the test for 0, so the notice also appears, with AppId = 0, when all 50
        // retries failed.
        if (nRetries > 0 && rServices.bDebug) {
            char szText[64];
            std::snprintf(szText, sizeof szText, "Retry API_REGISTER() - AppId = %d",
                          int(int16_t(wApplId)));
            DebugNotice(szText);
        }
        if (wApplId == 0) return;
    }
    wMsgCounter = 0;
    // Set last, since it tells the destructor that wApplId is held and has to be released.
    bValid = 1;
}

// The id is released before the buffers are freed, because a CAPI 1.1 driver delivers into the
// register buffer while the registration lasts. Data buffers are not tracked here, so their users
// must return them before this object ends.
CAPIAccess::~CAPIAccess() {
    if (pCAPIFunctions->bValid && pCAPIFunctions->Installed() && bValid)
        pCAPIFunctions->Release(wApplId);
    Free(wDosSelScratch, pScratch);
    Free(wDosSelRegister, pRegisterBuffer);
    Free(wDosSelWholeMsg, pWholeMsg);
    delete pCAPIFunctions;
}

// The CAPI 2.0 test is needed because such a driver is not asked for its address mode and
// bAddressMode keeps its initial 0.
bool CAPIAccess::UsesDosMemory() const {
    return !pCAPIFunctions->bCAPI20 && bAddressMode == 0;
}

void* CAPIAccess::Alloc(bool bDos, size_t nBytes) {
    LowArena* pArena = bDos ? rServices.pDosMemory : rServices.pMemory;
    return pArena ? pArena->Alloc(nBytes) : nullptr;
}

// bDos must be the value the block was allocated with; the pointer alone does not tell its arena.
void CAPIAccess::Free(bool bDos, void* p) {
    if (!p) return;
    LowArena* pArena = bDos ? rServices.pDosMemory : rServices.pMemory;
    if (pArena) pArena->Free(p);
}

void CAPIAccess::Fatal(const char* pszText) {
    rServices.pMessageBox->MessageBox(nullptr, pszText, kFatalCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CAPIAccess::DebugNotice(const char* pszText) {
    rServices.pMessageBox->MessageBox(nullptr, pszText, "Debug-Meldung", MB_OK);
}

int16_t CAPIAccess::GetMaxLenB3Data() {
    RUFWACHT_ASSERT(nMaxLenB3Data > 0, "BSDEPEND");
    return nMaxLenB3Data;
}

int16_t CAPIAccess::GetMaxCountB3Blocks() {
    RUFWACHT_ASSERT(nAnzahlB3Data > 0, "BSDEPEND");
    return nAnzahlB3Data;
}

uint16_t CAPIAccess::IsLoaded() {
    RUFWACHT_ASSERT(nMaxLenB3Data > 0, "BSDEPEND");
    RUFWACHT_ASSERT(nAnzahlB3Data > 0, "BSDEPEND");
    return pCAPIFunctions->bValid;
}

uint16_t CAPIAccess::NextMessageNumber() {
    return NextRequestNumber(wMsgCounter);
}

uint16_t CAPIAccess::PutMessage(void* pMsg) {
    return pCAPIFunctions->PutMessage(wApplId, pMsg);
}

uint16_t CAPIAccess::GetMessage(void** ppMsg) {
    return pCAPIFunctions->GetMessage(wApplId, ppMsg);
}

uint16_t CAPIAccess::SetSignal(void (*pfnSignal)(void)) {
    return pCAPIFunctions->SetSignal(wApplId, pfnSignal);
}

void* CAPIAccess::AllocDataBuffer() {
    // A negative length would become a huge size_t in the call below.
    if (nMaxLenB3Data <= 0) return nullptr;
    return Alloc(UsesDosMemory(), size_t(nMaxLenB3Data));
}

// The arena is worked out anew from the binding and bAddressMode, so neither may change while a
// data buffer is in use.
void CAPIAccess::FreeDataBuffer(void* pBuffer) {
    Free(UsesDosMemory(), pBuffer);
}

// The texts share one buffer: a returned pointer shows the new text after the next call, so a
// caller that needs two at once must copy the first. Clearing it beforehand gives an empty text,
// not the previous one, when the driver writes nothing.
const char* CAPIAccess::InfoText(uint16_t (CAPIFunctions::*pfn)(char*)) {
    if (!pScratch) return "";
    std::memset(pScratch, 0, kScratchSize);
    (pCAPIFunctions->*pfn)(pScratch);
    pScratch[kScratchSize - 1] = 0;  // a driver text without its NUL ends here
    return pScratch;
}

const char* CAPIAccess::GetManufacturerText() {
    return InfoText(&CAPIFunctions::GetManufacturer);
}
const char* CAPIAccess::GetVersionText() {
    return InfoText(&CAPIFunctions::GetVersion);
}
const char* CAPIAccess::GetSerialNoText() {
    return InfoText(&CAPIFunctions::GetSerialNo);
}

uint16_t CAPIAccess::IsCAPI20() const {
    return pCAPIFunctions->bCAPI20;
}

bool CAPIAccess::IsReceivedArea(const void* p, size_t nLen) const {
    if (!p) return false;
    // Without a memory probe, any pointer but null is accepted for a CAPI 2.0 driver.
    if (pCAPIFunctions->bCAPI20)
        return !rServices.pMemoryProbe || rServices.pMemoryProbe->IsReadable(p, nLen);
    return LiesWithin(p, nLen, pRegisterBuffer, nRegisterBufferSize);
}

uint16_t CAPIAccess::IsCAPIInstalled(int nMode, CAPIServices& rServices) {
    CAPIFunctions functions(nMode, 0, rServices);
    return functions.bValid && functions.Installed() ? 1 : 0;
}

void CAPIAccess::ResetCAPI(int nMode, CAPIServices& rServices) {
    CAPIFunctions functions(nMode, 1, rServices);
    if (!functions.bValid) return;
    // Makes 33 calls and ignores their results, so an id the driver refuses does not stop the
    // loop.
    for (uint16_t wId = 0; wId <= 32; ++wId) functions.Release(wId);
}

}  // namespace capi
