// SPDX-License-Identifier: GPL-3.0-or-later
// CAPIAccess: one CAPI application registration. Owns the driver binding,
// registers with the driver, owns the buffers the driver and the message
// layer need ("DOS memory" when a CAPI 1.1 driver asks for it), numbers the
// outgoing requests and forwards the message traffic under its id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/capi_services.h"

namespace capi {

class CAPIFunctions;

class CAPIAccess {
public:
    // nMessages: messages the driver may queue; nLevel3: logical (B3)
    // connections; nAnzahlB3Data: B3 data blocks per connection;
    // nMaxLenB3Data: largest B3 data block. The program uses 3, 1, 2, 130
    // for its own registration and 3, 1, 2, 2048 for a link's own.
    CAPIAccess(int nMessages, int nLevel3, int nAnzahlB3Data, int nMaxLenB3Data,
               CAPIServices& rServices = CAPIServices::Program());
    ~CAPIAccess();
    CAPIAccess(const CAPIAccess&) = delete;
    CAPIAccess& operator=(const CAPIAccess&) = delete;

    int16_t GetMaxLenB3Data();
    int16_t GetMaxCountB3Blocks();
    // The binding's bValid (a binding may be loaded while the registration
    // itself failed: then bValid is 0).
    uint16_t IsLoaded();
    // The next request number: the counter masked with 0x7FFF, then the
    // counter is incremented.
    uint16_t NextMessageNumber();
    // The 180-byte outgoing message buffer (null when construction stopped
    // before it was allocated).
    uint8_t* GetWholeMsg() const { return pWholeMsg; }
    uint16_t PutMessage(void* pMsg);
    uint16_t GetMessage(void** ppMsg);
    uint16_t SetSignal(void (*pfnSignal)(void));

    // A buffer of nMaxLenB3Data bytes for one B3 data block: DOS memory for a
    // CAPI 1.1 driver with address mode 0, else ordinary memory; null when
    // none is left. FreeDataBuffer returns it to where it came from.
    void* AllocDataBuffer();
    void FreeDataBuffer(void* pBuffer);

    // The driver's information texts, in the 180-byte scratch buffer.
    const char* GetManufacturerText();
    const char* GetVersionText();
    const char* GetSerialNoText();

    // Whether the bound driver is CAPI 2.0 (its message variants apply).
    uint16_t IsCAPI20() const;
    // Whether nLen received bytes at p may be read: with a CAPI 1.1 driver
    // they must lie wholly inside the register buffer, where the driver puts
    // every message and data block it delivers. A CAPI 2.0 driver keeps its
    // messages in memory of its own: there they must be readable (the
    // services' memory probe).
    bool IsReceivedArea(const void* p, size_t nLen) const;

    // Builds a temporary binding (mode 0, 1 or 2) without error reports:
    // 1 when it is valid and the driver says it is installed.
    static uint16_t IsCAPIInstalled(int nMode, CAPIServices& rServices = CAPIServices::Program());
    // Builds a temporary binding with error reports and releases the
    // application ids 0 to 32, whoever holds them.
    static void ResetCAPI(int nMode, CAPIServices& rServices = CAPIServices::Program());

    uint16_t bValid = 0;
    uint16_t wDosSelScratch = 0;  // 1 while the scratch buffer is DOS memory
    char* pScratch = nullptr;
    int16_t nAnzahlB3Data = 0;
    int16_t nMaxLenB3Data = 0;
    uint16_t wApplId = 0;
    uint16_t wDosSelRegister = 0;  // 1 while the register buffer is DOS memory
    uint8_t* pRegisterBuffer = nullptr;
    uint8_t* pWholeMsg = nullptr;
    CAPIFunctions* pCAPIFunctions = nullptr;
    uint16_t bAddressMode = 0;
    uint16_t wMsgCounter = 0;
    uint16_t wDosSelWholeMsg = 0;  // 1 while pWholeMsg is DOS memory
    size_t nRegisterBufferSize = 0;

    // The services the registration was made with.
    CAPIServices& Services() { return rServices; }

private:
    bool UsesDosMemory() const;
    void* Alloc(bool bDos, size_t nBytes);
    void Free(bool bDos, void* p);
    void Fatal(const char* pszText);
    void DebugNotice(const char* pszText);
    const char* InfoText(uint16_t (CAPIFunctions::*pfn)(char*));

    CAPIServices& rServices;
};

}  // namespace capi
