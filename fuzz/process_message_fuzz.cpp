// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "capi/leitwerk.h"
#include "capi/meldungs_ausgabe.h"
#include "platform/api/trace_console.h"
#include "testing/in_process_driver_world.h"

namespace {

using namespace capi;

using World = capi::testing::InProcessDriverWorld;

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
        // (1.1). A 2.0 driver's are made null (which the link refuses): its
        // memory in this world lies beyond a far pointer's reach.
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
            World::pNextMessage = pMsg;
            LeitwerkBase::GetAndDisp();
            World::pNextMessage = nullptr;
        }
    }
    return 0;
}
