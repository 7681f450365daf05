// Feeds arbitrary bytes as received CAPI messages to a link: directly to
// ProcessMessage, or through GetAndDisp from an in-process driver that
// delivers them inside the register buffer. The first byte chooses the
// link's state (PLCI held, B3 connection, dialled call, CAPI 2.0 binding,
// the road in); the rest is a run of messages, each as long as its own
// length word says. Far pointers of DATA_B3 IND are taken relative to the
// register buffer, so that blocks inside, across its end and outside occur.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "capi/capi_access.h"
#include "capi/leitwerk.h"
#include "capi/meldungs_ausgabe.h"
#include "platform/api/fake_library_loader.h"
#include "platform/api/fake_low_arena.h"
#include "platform/api/fake_message_box.h"
#include "platform/api/trace_console.h"

namespace {

using namespace capi;

uint8_t* g_pDeliver = nullptr;  // the message GET_MESSAGE hands out next

uint16_t Register(void*, uint16_t, uint16_t, uint16_t, uint16_t) {
    return 1;
}
uint16_t Register20(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t* pwApplId) {
    *pwApplId = 1;
    return 0;
}
uint16_t Release(uint16_t) {
    return 0;
}
uint16_t Put(uint16_t, void*) {
    return 0;
}
uint16_t Get(uint16_t, void** ppMsg) {
    if (!g_pDeliver) return 0x1006;
    *ppMsg = g_pDeliver;
    g_pDeliver = nullptr;
    return 0;
}
uint16_t Signal(uint16_t, void (*)(void)) {
    return 0;
}
uint16_t Text(char* p) {
    std::strcpy(p, "fuzz");
    return 0;
}
uint16_t One() {
    return 1;
}
uint16_t Zero() {
    return 0;
}
uint16_t Profile(void*, uint16_t) {
    return 0;
}

class SilentConsole : public TraceConsole {
public:
    void Open(const char*, int, int) override {}
    void Write(const char*, size_t) override {}
};

// A link that sends a text once its B3 connection is up, so that the
// window and the confirmations are exercised.
class FuzzLink : public Leitwerk {
public:
    FuzzLink(CAPIAccess* pAccess) : Leitwerk(pAccess, 0xFF, 0) {}
    void B3Connected() override { SendData("Hallo Hier! Hallo Hier!", 0); }
};

struct World {
    explicit World(bool bCAPI20) {
        auto& lib = loader.aFiles[bCAPI20 ? "CAPI20.DLL" : "CAPI.DLL"].aEntries;
        const char* pszPrefix = bCAPI20 ? "CAPI_" : "API_";
        auto Add = [&](const char* pszName, auto pfn) {
            lib[std::string(pszPrefix) + pszName] = reinterpret_cast<void*>(pfn);
        };
        if (bCAPI20)
            Add("REGISTER", &Register20);
        else
            Add("REGISTER", &Register);
        Add("RELEASE", &Release);
        Add("PUT_MESSAGE", &Put);
        Add("GET_MESSAGE", &Get);
        Add("SET_SIGNAL", &Signal);
        Add("GET_MANUFACTURER", &Text);
        Add("GET_VERSION", &Text);
        Add("GET_SERIAL_NUMBER", &Text);
        Add("INSTALLED", &One);
        Add("GET_ADDRESSMODE", &Zero);
        Add("GET_PROFILE", &Profile);
        services.pMessageBox = &box;
        services.pLoader = &loader;
        services.pDosMemory = &dos;
        services.pMemory = &mem;
        access = std::make_unique<CAPIAccess>(3, 1, 2, 130, services);
        if (bCAPI20) {
            // A 2.0 driver's messages lie in memory of its own.
            pReceive = abOwn;
            nReceive = sizeof abOwn;
        } else {
            pReceive = access->pRegisterBuffer;
            nReceive = access->nRegisterBufferSize;
        }
    }

    FakeMessageBox box;
    FakeLibraryLoader loader;
    FakeLowArena dos;
    FakeLowArena mem;
    CAPIServices services;
    std::unique_ptr<CAPIAccess> access;
    alignas(16) uint8_t abOwn[800] = {};
    uint8_t* pReceive = nullptr;
    size_t nReceive = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1) return 0;
    static World world11(false);
    static World world20(true);
    static SilentConsole console;
    const uint8_t cState = pData[0];
    World& world = (cState & 0x10) ? world20 : world11;
    MeldungsAusgabe trace(console);
    FuzzLink link(world.access.get());
    link.SetTrace(&trace);
    if (cState & 0x01) {
        link.bPLCIValid = 1;
        link.dwPLCI = 0x0102;
    }
    if (cState & 0x02) {
        link.bNCCIValid = 1;
        link.wNCCI = 0x0201;
    }
    link.bAbgehend = (cState >> 2) & 1;
    const bool bDirect = cState & 0x08;

    size_t nPos = 1;
    while (nPos < nSize) {
        size_t nRest = nSize - nPos;
        size_t nLen = nRest >= 2 ? size_t(pData[nPos] | (pData[nPos + 1] << 8)) : nRest;
        if (nLen < 2) nLen = 2;
        if (nLen > nRest) nLen = nRest;
        if (nLen > kMaxMsgLen) nLen = kMaxMsgLen;
        uint8_t* pMsg = world.pReceive;
        std::memcpy(pMsg, pData + nPos, nLen);
        nPos += nLen;
        // A DATA_B3 IND's far pointer, taken relative to the register buffer
        // (1.1). A 2.0 driver's pointers cannot be checked by the link, so
        // they are made null there (which the link refuses).
        // The message is read up to its length word, beyond the bytes given
        // here, so the field is set whatever the chunk's length.
        if (pMsg[4] == 0x86 && (pMsg[5] & 0x0F) == 0x02) {
            uint32_t dwOffset = uint32_t(pMsg[12] | (pMsg[13] << 8)) % 1024;
            uint32_t dwFar = (cState & 0x10) ? 0 : uint32_t(uintptr_t(world.pReceive) + dwOffset);
            pMsg[12] = uint8_t(dwFar);
            pMsg[13] = uint8_t(dwFar >> 8);
            pMsg[14] = uint8_t(dwFar >> 16);
            pMsg[15] = uint8_t(dwFar >> 24);
        }
        if (bDirect) {
            link.ProcessMessage(pMsg, uint16_t(nLen));
        } else {
            g_pDeliver = pMsg;
            LeitwerkBase::GetAndDisp();
            g_pDeliver = nullptr;
        }
    }
    return 0;
}
