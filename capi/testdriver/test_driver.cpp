// SPDX-License-Identifier: GPL-3.0-or-later
// A scriptable CAPI driver library for the tests of the binding and the link
// chain: exports the CAPI 1.1 entry points (and the CAPI 2.0 ones, used when
// the file is loaded as CAPI20.DLL), delivers the messages a test queued and
// logs what the program sends.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "capi/capi_abi.h"
#include "capi/testdriver/test_driver_control.h"

// Plays a CAPI driver whose two sets of entry points, 1.1 and 2.0, work on one shared Driver
// object. A test scripts it through the TD_ functions: TD_QueueMessage fills a queue from which
// GetMessage delivers to the matching application id, while PutMessage keeps copies of what the
// program sends for TD_GetPut and TD_GetPutData. An id must be registered before it can fetch, or
// it gets 0x1002. State lasts as long as the library is loaded, so TD_Reset separates one test
// from the next.
#define TD_EXPORT extern "C"

namespace {

// A message waiting for delivery; nPlace holds a TestDriverPlace value, which is acted on only
// when GetMessage fetches the message.
struct Queued {
    uint16_t wApplId;
    std::vector<uint8_t> aMsg;
    std::vector<uint8_t> aData;
    int nPlace;
};

// One logged PUT_MESSAGE call, with bytes copied on arrival, so the program may reuse its own
// buffers afterwards.
struct Put {
    uint16_t wApplId;
    std::vector<uint8_t> aMsg;
    std::vector<uint8_t> aData;
};

struct Registration {
    uint8_t* pBuffer = nullptr;  // null for a CAPI 2.0 registration
    size_t nSize = 0;
    // Also locates the B3 data area, which starts behind nMessages slots of 180 bytes.
    size_t nMessages = 0;
};

struct Driver {
    // Scripted ids for API_REGISTER, taken from the front; a 0 makes that call fail.
    std::deque<uint16_t> aRegisterResults;
    std::deque<uint16_t> aRegister20Errors;
    uint16_t wNextId = 1;
    uint16_t wInstalled = 1;
    uint16_t wAddressMode = 0;
    uint16_t wPutResult = 0;
    std::deque<Queued> aQueue;
    std::vector<Put> aPuts;
    std::vector<uint16_t> aReleased;
    std::map<uint16_t, Registration> aRegistrations;
    int nRegisterCalls = 0;
    int nGetMessageCalls = 0;
    void* pLastBuffer = nullptr;
    uint16_t anLastRegister[4] = {};
    uint16_t anLastRegister20[4] = {};
    // The driver's own memory, outside every register buffer.
    alignas(16) uint8_t abOwn[4096] = {};
};

// Built on first use and kept in one place, so the CAPI and TD_ entry points see the same state.
// There is no locking around it.
Driver& D() {
    static Driver driver;
    return driver;
}

// A readable page below 4 GB followed by one that may not be read, made on
// first use: the start of the second page for the unreadable placements.
uint8_t* GuardPage() {
    // The initialiser runs once. If the mapping fails, the stored null makes GetMessage fall back
    // to abOwn for 2.0 messages.
    static uint8_t* pGuard = [] {
        size_t nPage = size_t(sysconf(_SC_PAGESIZE));
        int nFlags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_32BIT
        // A far pointer in a message has only 32 bits, so the pages must lie low enough for their
        // address to survive the cast in GetMessage.
        nFlags |= MAP_32BIT;
#endif
        void* pv = mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, nFlags, -1, 0);
        if (pv == MAP_FAILED) return static_cast<uint8_t*>(nullptr);
        uint8_t* p = static_cast<uint8_t*>(pv) + nPage;
        // Only the second page loses access; the first stays writable, so a block can be laid
        // right up to the boundary.
        mprotect(p, nPage, PROT_NONE);
        return p;
    }();
    return pGuard;
}

// Writes low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
void Poke32(uint8_t* p, uint32_t dw) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(dw >> (8 * i));
}

uint16_t Peek16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Skips ids still registered, which a scripted result may have taken: with 1 in use, the next id
// is 2. It also skips 0, reached when the counter wraps after 65535, because API_REGISTER returns
// 0 for failure.
uint16_t NewId() {
    Driver& d = D();
    while (d.aRegistrations.count(d.wNextId) || d.wNextId == 0) ++d.wNextId;
    return d.wNextId++;
}

uint16_t GetMessage(uint16_t wApplId, void** ppMsg) {
    Driver& d = D();
    ++d.nGetMessageCalls;
    auto itReg = d.aRegistrations.find(wApplId);
    if (itReg == d.aRegistrations.end()) return 0x1002;
    // Takes the oldest message for this id; messages for other ids stay queued in their order.
    for (auto it = d.aQueue.begin(); it != d.aQueue.end(); ++it) {
        if (it->wApplId != wApplId) continue;
        // Copied out first, because erase invalidates the iterator.
        Queued q = *it;
        d.aQueue.erase(it);
        Registration& reg = itReg->second;
        // A 2.0 driver's messages lie in its own memory below 4 GB, so that
        // the far pointer of a B3 data block there carries its address.
        uint8_t* pOwn = GuardPage() ? GuardPage() - 2048 : d.abOwn + 2048;
        // A 1.1 registration is served from the buffer the program supplied, a 2.0 one from 2048
        // bytes that end exactly at the guard page.
        uint8_t* pBase = reg.pBuffer ? reg.pBuffer : pOwn;
        size_t nSize = reg.pBuffer ? reg.nSize : 2048;
        uint8_t* pMsg = pBase;
        if (q.nPlace == kPlaceMsgOutside) pMsg = d.abOwn;
        // Half of the message lies before the end and the rest behind it: with a 1000-byte buffer
        // and a 30-byte message it starts at 985, and only the first 15 bytes are written.
        if (q.nPlace == kPlaceMsgStraddles) pMsg = pBase + nSize - q.aMsg.size() / 2;
        if (q.nPlace == kPlaceMsgUnreadable) pMsg = GuardPage();
        if (q.nPlace == kPlaceMsgRunsUnreadable) pMsg = GuardPage() - q.aMsg.size() / 2;
        // The data follows the message slots, matching the size computed in API_REGISTER: 10
        // messages put it at offset 1800. A 2.0 registration uses offset 256.
        uint8_t* pData = pBase + (reg.pBuffer ? reg.nMessages * 180 : 256);
        if (q.nPlace == kPlaceDataOutside) pData = d.abOwn + 512;
        if (q.nPlace == kPlaceDataStraddles) pData = pBase + nSize - q.aData.size() / 2;
        if (q.nPlace == kPlaceDataRunsUnreadable) pData = GuardPage() - q.aData.size() / 2;
        // Straddling placements write only what fits the buffer or the
        // readable page; the rest of the bytes stay unwritten.
        const bool bMsgCut = q.nPlace == kPlaceMsgStraddles || q.nPlace == kPlaceMsgRunsUnreadable;
        size_t nMsgCopy = q.aMsg.size();
        if (bMsgCut) nMsgCopy = q.aMsg.size() / 2;
        if (q.nPlace == kPlaceMsgUnreadable) nMsgCopy = 0;
        std::memcpy(pMsg, q.aMsg.data(), nMsgCopy);
        if (!q.aData.empty()) {
            size_t nDataCopy = q.aData.size();
            if (q.nPlace == kPlaceDataStraddles || q.nPlace == kPlaceDataRunsUnreadable)
                nDataCopy = q.aData.size() / 2;
            std::memcpy(pData, q.aData.data(), nDataCopy);
            // The address fills bytes 12 to 15, so it is written only into a message that has at
            // least 16 bytes and was copied whole.
            if (q.aMsg.size() >= 16 && !bMsgCut && nMsgCopy)
                Poke32(pMsg + 12, uint32_t(reinterpret_cast<uintptr_t>(pData)));
        }
        *ppMsg = pMsg;
        return 0;
    }
    return kCapiQueueEmpty;
}

uint16_t PutMessage(uint16_t wApplId, void* pvMsg) {
    Driver& d = D();
    const uint8_t* pMsg = static_cast<const uint8_t*>(pvMsg);
    uint16_t nLen = Peek16(pMsg);
    // The copy takes 8 to 180 bytes whatever the length word says: 0 gives 8, 500 gives 180.
    if (nLen > 180) nLen = 180;
    if (nLen < 8) nLen = 8;
    Put put{wApplId, std::vector<uint8_t>(pMsg, pMsg + nLen), {}};
    // DATA_B3 REQ: the block behind the far pointer, as the driver reads it.
    if (pMsg[4] == 0x86 && pMsg[5] == 0x00 && nLen >= 19) {
        uint16_t nData = Peek16(pMsg + 10);
        // The address is put together low byte first: 00 10 40 00 gives 0x00401000.
        uint32_t dwFar = uint32_t(pMsg[12]) | (uint32_t(pMsg[13]) << 8) |
                         (uint32_t(pMsg[14]) << 16) | (uint32_t(pMsg[15]) << 24);
        const uint8_t* pData = reinterpret_cast<const uint8_t*>(uintptr_t(dwFar));
        // A null address or a zero length leaves aData empty, which TD_GetPutData reports as 0
        // bytes.
        if (pData && nData) put.aData.assign(pData, pData + nData);
    }
    d.aPuts.push_back(std::move(put));
    // The message is logged even when the scripted result reports an error.
    return d.wPutResult;
}

uint16_t Release(uint16_t wApplId) {
    Driver& d = D();
    // Logged before the lookup, so releasing an unknown id counts too.
    d.aReleased.push_back(wApplId);
    // erase returns the number of entries removed, so an unknown or already released id yields
    // 0x1002. Messages still queued for the id stay in the queue.
    return d.aRegistrations.erase(wApplId) ? 0 : 0x1002;
}

// No size is passed, so the caller's buffer must hold the text and its NUL: 12 bytes for
// "Testtreiber".
uint16_t Text(char* pBuffer, const char* pszText) {
    std::strcpy(pBuffer, pszText);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- CAPI 1.1

TD_EXPORT uint16_t API_REGISTER(void* pBuffer, uint16_t nMessages, uint16_t nLevel3,
                                uint16_t nDataBlocks, uint16_t nDataLen) {
    Driver& d = D();
    ++d.nRegisterCalls;
    d.pLastBuffer = pBuffer;
    uint16_t anArgs[4] = {nMessages, nLevel3, nDataBlocks, nDataLen};
    std::memcpy(d.anLastRegister, anArgs, sizeof anArgs);
    uint16_t wId;
    if (!d.aRegisterResults.empty()) {
        wId = d.aRegisterResults.front();
        d.aRegisterResults.pop_front();
    } else {
        wId = NewId();
    }
    // An id of 0 means a refused registration, so nothing is stored for it.
    if (wId) {
        Registration& reg = d.aRegistrations[wId];
        reg.pBuffer = static_cast<uint8_t*>(pBuffer);
        reg.nMessages = nMessages;
        // The cast makes the whole product size_t. With 10 messages, 2 connections, 7 blocks and
        // 128 bytes this is 1792 + 1800 = 3592.
        reg.nSize = size_t(nDataBlocks) * nLevel3 * nDataLen + size_t(nMessages) * 180;
    }
    return wId;
}
TD_EXPORT uint16_t API_RELEASE(uint16_t wApplId) {
    return Release(wApplId);
}
TD_EXPORT uint16_t API_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return PutMessage(wApplId, pMsg);
}
TD_EXPORT uint16_t API_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return GetMessage(wApplId, ppMsg);
}
TD_EXPORT uint16_t API_SET_SIGNAL(uint16_t, void (*)(void)) {
    return 0;
}
TD_EXPORT uint16_t API_GET_MANUFACTURER(char* pBuffer) {
    return Text(pBuffer, "Testtreiber");
}
TD_EXPORT uint16_t API_GET_VERSION(char* pBuffer) {
    return Text(pBuffer, "1.1 Test");
}
TD_EXPORT uint16_t API_GET_SERIAL_NUMBER(char* pBuffer) {
    return Text(pBuffer, "0000001");
}
TD_EXPORT uint16_t API_INSTALLED(void) {
    return D().wInstalled;
}
TD_EXPORT uint16_t API_GET_ADDRESSMODE(void) {
    return D().wAddressMode;
}

// ---------------------------------------------------------------- CAPI 2.0

TD_EXPORT uint16_t CAPI_REGISTER(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                                 uint16_t nMaxDataLen, uint16_t* pwApplId) {
    Driver& d = D();
    // Both register functions raise this counter, and refused calls count as well.
    ++d.nRegisterCalls;
    uint16_t anArgs[4] = {nMsgBufSize, nMaxLevel3, nMaxDataBlocks, nMaxDataLen};
    std::memcpy(d.anLastRegister20, anArgs, sizeof anArgs);
    if (!d.aRegister20Errors.empty()) {
        uint16_t wError = d.aRegister20Errors.front();
        d.aRegister20Errors.pop_front();
        // A scripted 0 is used up and lets this call register, so a test can place a failure after
        // a success.
        if (wError) return wError;
    }
    uint16_t wId = NewId();
    // The default null pBuffer marks the registration as 2.0 for GetMessage.
    d.aRegistrations[wId] = Registration{};
    *pwApplId = wId;
    return 0;
}
TD_EXPORT uint16_t CAPI_RELEASE(uint16_t wApplId) {
    return Release(wApplId);
}
TD_EXPORT uint16_t CAPI_PUT_MESSAGE(uint16_t wApplId, void* pMsg) {
    return PutMessage(wApplId, pMsg);
}
TD_EXPORT uint16_t CAPI_GET_MESSAGE(uint16_t wApplId, void** ppMsg) {
    return GetMessage(wApplId, ppMsg);
}
TD_EXPORT uint16_t CAPI_SET_SIGNAL(uint16_t, void (*)(void)) {
    return 0;
}
TD_EXPORT uint16_t CAPI_GET_MANUFACTURER(char* pBuffer) {
    return Text(pBuffer, "Testtreiber");
}
TD_EXPORT uint16_t CAPI_GET_VERSION(char* pBuffer) {
    return Text(pBuffer, "2.0 Test");
}
TD_EXPORT uint16_t CAPI_GET_SERIAL_NUMBER(char* pBuffer) {
    return Text(pBuffer, "0000002");
}
TD_EXPORT uint16_t CAPI_INSTALLED(void) {
    return D().wInstalled;
}
TD_EXPORT uint16_t CAPI_GET_PROFILE(void*, uint16_t) {
    return 0;
}

// ---------------------------------------------------------------- control

TD_EXPORT void TD_Reset(void) {
    Driver& d = D();
    d.aRegisterResults.clear();
    d.aRegister20Errors.clear();
    d.wNextId = 1;
    d.wInstalled = 1;
    d.wAddressMode = 0;
    d.wPutResult = 0;
    d.aQueue.clear();
    d.aPuts.clear();
    d.aReleased.clear();
    d.aRegistrations.clear();
    d.nRegisterCalls = 0;
    d.nGetMessageCalls = 0;
    d.pLastBuffer = nullptr;
}
TD_EXPORT void TD_QueueRegisterResult(uint16_t wApplId) {
    D().aRegisterResults.push_back(wApplId);
}
TD_EXPORT void TD_QueueRegister20Error(uint16_t wError) {
    D().aRegister20Errors.push_back(wError);
}
TD_EXPORT void TD_SetInstalled(uint16_t wInstalled) {
    D().wInstalled = wInstalled;
}
TD_EXPORT void TD_SetAddressMode(uint16_t wMode) {
    D().wAddressMode = wMode;
}
TD_EXPORT void TD_SetPutResult(uint16_t wResult) {
    D().wPutResult = wResult;
}
// Copies both arrays, so the test's own may go at once. The id need not be registered yet; the
// message waits until that id fetches it.
TD_EXPORT void TD_QueueMessage(uint16_t wApplId, const uint8_t* pMsg, uint16_t nLen,
                               const uint8_t* pData, uint16_t nData, int nPlace) {
    Queued q{wApplId, std::vector<uint8_t>(pMsg, pMsg + nLen), {}, nPlace};
    if (pData && nData) q.aData.assign(pData, pData + nData);
    D().aQueue.push_back(std::move(q));
}
TD_EXPORT int TD_QueuedCount(void) {
    return int(D().aQueue.size());
}
TD_EXPORT int TD_RegisterCalls(void) {
    return D().nRegisterCalls;
}
TD_EXPORT void TD_LastRegister(void** ppBuffer, uint16_t* pnMessages, uint16_t* pnLevel3,
                               uint16_t* pnDataBlocks, uint16_t* pnDataLen) {
    Driver& d = D();
    *ppBuffer = d.pLastBuffer;
    *pnMessages = d.anLastRegister[0];
    *pnLevel3 = d.anLastRegister[1];
    *pnDataBlocks = d.anLastRegister[2];
    *pnDataLen = d.anLastRegister[3];
}
TD_EXPORT void TD_LastRegister20(uint16_t* pnMsgBufSize, uint16_t* pnMaxLevel3,
                                 uint16_t* pnMaxDataBlocks, uint16_t* pnMaxDataLen) {
    Driver& d = D();
    *pnMsgBufSize = d.anLastRegister20[0];
    *pnMaxLevel3 = d.anLastRegister20[1];
    *pnMaxDataBlocks = d.anLastRegister20[2];
    *pnMaxDataLen = d.anLastRegister20[3];
}
TD_EXPORT int TD_ReleaseCount(void) {
    return int(D().aReleased.size());
}
// Ids are in order of release, counted from 0; at() throws for an index not below TD_ReleaseCount.
TD_EXPORT uint16_t TD_ReleasedId(int i) {
    return D().aReleased.at(size_t(i));
}
TD_EXPORT int TD_GetMessageCalls(void) {
    return D().nGetMessageCalls;
}
TD_EXPORT int TD_PutCount(void) {
    return int(D().aPuts.size());
}
// Returns the number of bytes copied, cut to nCap: a 30-byte message with nCap 20 gives 20.
TD_EXPORT uint16_t TD_GetPut(int i, uint8_t* pBuf, uint16_t nCap) {
    const std::vector<uint8_t>& a = D().aPuts.at(size_t(i)).aMsg;
    uint16_t n = uint16_t(a.size() < nCap ? a.size() : nCap);
    std::memcpy(pBuf, a.data(), n);
    return n;
}
TD_EXPORT uint16_t TD_PutApplId(int i) {
    return D().aPuts.at(size_t(i)).wApplId;
}
TD_EXPORT uint16_t TD_GetPutData(int i, uint8_t* pBuf, uint16_t nCap) {
    const std::vector<uint8_t>& a = D().aPuts.at(size_t(i)).aData;
    uint16_t n = uint16_t(a.size() < nCap ? a.size() : nCap);
    // An empty vector may have a null data(), which memcpy must not be given.
    if (n) std::memcpy(pBuf, a.data(), n);
    return n;
}
