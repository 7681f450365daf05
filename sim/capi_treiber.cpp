// SPDX-License-Identifier: GPL-3.0-or-later
// The driver side of the simulated line: entry points to exchange frames.
#include "sim/capi_treiber.h"

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capi/capi_coding.h"
#include "wire/frame_ops.h"
#include "wire/frame_writer.h"

namespace sim {

namespace {

// Copies n bytes from an address the application gave; false instead of a
// crash when they do not lie in readable memory.
bool SicherLesen(void* pZiel, uint64_t dwQuelle, size_t n) {
    // Tested before the null check, so an empty block with a null pointer counts as read.
    if (n == 0) return true;
    if (dwQuelle == 0) return false;
    iovec lokal{pZiel, n};
    iovec fern{reinterpret_cast<void*>(uintptr_t(dwQuelle)), n};
    // The kernel does the copying, so a bad address comes back as an error or a short count
    // instead of a segmentation fault. After a short count pZiel may be partly filled, yet the
    // result is false.
    ssize_t nRc = process_vm_readv(getpid(), &lokal, 1, &fern, 1, 0);
    if (nRc == ssize_t(n)) return true;
    if (nRc < 0 && (errno == ENOSYS || errno == EPERM)) {
        std::memcpy(pZiel, fern.iov_base, n);  // no way to check here: trust the caller
        return true;
    }
    return false;
}

}  // namespace

// Makes no connection; the first request does that in Frage. The version selects the message
// layout in Put and is sent along with each registration.
CapiTreiber::CapiTreiber(uint8_t cVersion) : cVersion_(cVersion) {}

CapiTreiber::~CapiTreiber() {
    {
        // The flag is set under the mutex, so SignalLoop cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(mtxSignal_);
        bStopSignal_ = true;
    }
    cvSignal_.notify_all();
    // The thread uses the signal map and the condition variable, so it must have ended before
    // Trennen and the members' destruction.
    if (signalThread_.joinable()) signalThread_.join();
    Trennen();
}

void CapiTreiber::Trennen() {
    kanal_.Close();
    {
        std::lock_guard<std::mutex> lock(mtxSignal_);
        mapSignal_.clear();
    }
    for (auto& [w, a] : mapAnm_)
        if (a.bOwnsBuffer) munmap(a.pBase, a.nSize);
    mapAnm_.clear();
}

// SignalLoop holds the same mutex while it runs a callback, so once another thread returns from
// here, no callback for this application is running.
void CapiTreiber::ForgetSignal(uint16_t wApplId) {
    std::lock_guard<std::mutex> lock(mtxSignal_);
    mapSignal_.erase(wApplId);
}

// An unknown id changes nothing. For a driver-owned buffer, the pointers Get handed out become
// invalid here.
void CapiTreiber::Vergiss(uint16_t wApplId) {
    ForgetSignal(wApplId);
    auto it = mapAnm_.find(wApplId);
    if (it == mapAnm_.end()) return;
    if (it->second.bOwnsBuffer) munmap(it->second.pBase, it->second.nSize);
    mapAnm_.erase(it);
}

CapiTreiber::Ausgang CapiTreiber::Senden(FrameWriter& f, uint32_t dwSeq,
                                         std::vector<uint8_t>& aAntwort) {
    if (!kanal_.Send(f.Data(), f.Size(), kTimeoutMs)) return Ausgang::Weg;
    for (;;) {
        int nRc = kanal_.Receive(aAntwort, kTimeoutMs);
        if (nRc == 0) return Ausgang::Stumm;
        if (nRc < 0) return Ausgang::Weg;
        capi::CodingReader r(aAntwort.data(), aAntwort.size());
        uint8_t cOp = r.GetByte();
        uint32_t dw = r.GetDword();
        if (r.bOk() && cOp == kOpReply && dw == dwSeq) return Ausgang::Ok;
        // a late answer to a question given up on: skip it
    }
}

CapiTreiber::Ausgang CapiTreiber::Frage(FrameWriter& f, std::vector<uint8_t>& aAntwort) {
    if (!f.bOk()) return Ausgang::Weg;
    // The sequence number sits right behind the operation byte.
    uint32_t dwSeq = ++dwSeq_;
    uint8_t* p = const_cast<uint8_t*>(f.Data());
    for (int i = 0; i < 4; ++i) p[1 + i] = uint8_t(dwSeq >> (8 * i));
    for (int nVersuch = 0; nVersuch < 2; ++nVersuch) {
        if (!kanal_.bOpen()) {
            // A new connection is a new exchange: the old registrations are gone.
            Trennen();
            std::string strFehler;
            int fd = FrameChannel::Connect(FrameChannel::DefaultPath(), &strFehler);
            if (fd < 0) return Ausgang::Weg;
            kanal_.Adopt(fd);
            nVersuch = 1;  // a fresh connection gets one try
        }
        Ausgang a = Senden(f, dwSeq, aAntwort);
        if (a != Ausgang::Weg) return a;
        Trennen();
    }
    return Ausgang::Weg;
}

uint16_t CapiTreiber::Installed() {
    std::lock_guard<std::mutex> lock(mtx_);
    FrameWriter f(kOpInstalled, 0);
    std::vector<uint8_t> a;
    return Frage(f, a) == Ausgang::Ok ? 1 : 0;
}

uint16_t CapiTreiber::Anmelden(uint16_t nQueue, uint16_t nLevel3, uint16_t nSlots,
                               uint16_t nDataLen, uint8_t* pBase, uint32_t nSize,
                               uint32_t dwMsgArea, bool bOwns, uint16_t* pwApplId) {
    FrameWriter f(kOpRegister, 0);
    f.Byte(cVersion_);
    f.Word(nQueue);
    f.Word(nLevel3);
    f.Word(nSlots);
    f.Word(nDataLen);
    f.Dword(uint32_t(reinterpret_cast<uintptr_t>(pBase)));
    f.Dword(dwMsgArea);
    std::vector<uint8_t> aAntwort;
    if (Frage(f, aAntwort) != Ausgang::Ok) return kInfoRegister;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 5);
    uint16_t wRc = r.GetWord();
    uint16_t wId = r.GetWord();
    if (!r.bOk()) return kInfoRegister;
    if (wRc) return wRc;
    Vergiss(wId);
    Anmeldung& anm = mapAnm_[wId];
    anm.pBase = pBase;
    anm.nSize = nSize;
    anm.nMessages = nQueue;
    anm.dwMsgArea = dwMsgArea;
    anm.nDataLen = nDataLen;
    anm.bOwnsBuffer = bOwns;
    *pwApplId = wId;
    return 0;
}

uint16_t CapiTreiber::Register11(void* pBuffer, uint16_t nMessages, uint16_t nLevel3,
                                 uint16_t nDataBlocks, uint16_t nDataLen) {
    std::lock_guard<std::mutex> lock(mtx_);
    // The buffer is as large as the binding computes it, in 16-bit
    // arithmetic; only what fits in it is used.
    uint32_t nSize = uint16_t(nDataBlocks * nLevel3 * nDataLen + nMessages * 180);
    // Get steps through the message slots by kMaxMsgLen, so the 180 must not be smaller than that,
    // or messages would run into the data area.
    uint32_t dwMsgArea = uint32_t(nMessages) * 180;
    uintptr_t dwBase = reinterpret_cast<uintptr_t>(pBuffer);
    // This interface reports failure as application id 0, not as an info code.
    if (!pBuffer || nMessages == 0 || dwMsgArea > nSize || nDataLen > kMaxDataLen) return 0;
    if (dwBase + nSize > 0xFFFFFFFFu) return 0;  // the buffer must lie in the low arena
    // With 10 messages, 7 blocks, level-3 count 2 and length 2048, nSize is 30472, less 1800
    // leaves 28672, so 14 slots. With 8 blocks and count 5 the size wraps from 83720 to 18184, and
    // 8 slots remain instead of 40.
    uint32_t nSlots = nDataLen ? (nSize - dwMsgArea) / nDataLen : 0;
    if (nSlots > uint32_t(nDataBlocks) * nLevel3) nSlots = uint32_t(nDataBlocks) * nLevel3;
    uint16_t wId = 0;
    if (Anmelden(nMessages, nLevel3, uint16_t(nSlots), nDataLen, static_cast<uint8_t*>(pBuffer),
                 nSize, dwMsgArea, false, &wId) != 0)
        return 0;
    return wId;
}

uint16_t CapiTreiber::Register20(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                                 uint16_t nMaxDataLen, uint16_t* pwApplId) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (!pwApplId || nMaxDataLen > kMaxDataLen) return kInfoRegister;
    *pwApplId = 0;
    uint16_t nQueue = nMsgBufSize / kMaxMsgLen;
    // At least one slot is needed, because Get divides by the number of messages.
    if (nQueue == 0) nQueue = 1;
    uint32_t nSlots = uint32_t(nMaxDataBlocks) * nMaxLevel3;
    // The count is sent as a 16-bit word: 256 blocks times 256 connections is 65536, which would
    // wrap to 0.
    if (nSlots > 0xFFFF) nSlots = 0xFFFF;
    uint32_t dwMsgArea = uint32_t(nQueue) * kMaxMsgLen;
    uint32_t nSize = dwMsgArea + nSlots * nMaxDataLen;
    // The driver's own buffer lies low, so that the 32-bit data pointers of
    // DATA_B3 IND are real addresses.
    void* p = mmap(nullptr, nSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT,
                   -1, 0);
    if (p == MAP_FAILED) return kInfoRegister;
    uint16_t wRc = Anmelden(nQueue, nMaxLevel3, uint16_t(nSlots), nMaxDataLen,
                            static_cast<uint8_t*>(p), nSize, dwMsgArea, true, pwApplId);
    // The registration owns the mapping only after success; from then on Vergiss or Trennen unmaps
    // it.
    if (wRc) munmap(p, nSize);
    return wRc;
}

uint16_t CapiTreiber::Release(uint16_t wApplId) {
    std::lock_guard<std::mutex> lock(mtx_);
    FrameWriter f(kOpRelease, 0);
    f.Word(wApplId);
    std::vector<uint8_t> aAntwort;
    Ausgang a = Frage(f, aAntwort);
    Vergiss(wApplId);
    if (a != Ausgang::Ok) return kInfoApplId;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 5);
    uint16_t wRc = r.GetWord();
    return r.bOk() ? wRc : kInfoApplId;
}

uint16_t CapiTreiber::Put(uint16_t wApplId, const void* pMsg) {
    std::lock_guard<std::mutex> lock(mtx_);
    uint8_t aMsg[kMaxMsgLen];
    if (!SicherLesen(aMsg, reinterpret_cast<uintptr_t>(pMsg), 2)) return kInfoMsgLen;
    const uint16_t wLen = capi::PeekWord(aMsg);
    // Only the message's own bytes are read: its length word says how many;
    // of a message that claims too much only the header is taken.
    size_t nLesen = wLen < 2 ? 2 : wLen > kMaxMsgLen ? 8 : wLen;
    if (!SicherLesen(aMsg, reinterpret_cast<uintptr_t>(pMsg), nLesen)) {
        nLesen = 2;
        SicherLesen(aMsg, reinterpret_cast<uintptr_t>(pMsg), 2);
    }
    // A DATA_B3 REQ carries its block by pointer: the block rides along.
    uint8_t cDaten = kDataNone;
    std::vector<uint8_t> aData;
    if (nLesen >= 8 && wLen <= kMaxMsgLen && aMsg[4] == 0x86 && (aMsg[5] & 0x03) == 0 &&
        (cVersion_ == 2 || aMsg[5] == 0)) {
        capi::CodingReader r(aMsg, nLesen, 8);
        uint16_t wDataLen = 0;
        uint32_t dwData = 0;
        if (cVersion_ == 1) {
            r.Skip(2);
            wDataLen = r.GetWord();
            dwData = r.GetDword();
        } else {
            r.Skip(4);
            dwData = r.Remaining() >= 4 ? r.GetDword() : 0;
            wDataLen = r.Remaining() >= 2 ? r.GetWord() : 0;
        }
        auto it = mapAnm_.find(wApplId);
        if (r.bOk() && it != mapAnm_.end() && wDataLen > 0) {
            if (wDataLen > it->second.nDataLen) {
                cDaten = kDataTooLong;
            } else {
                aData.resize(wDataLen);
                cDaten =
                    SicherLesen(aData.data(), dwData, wDataLen) ? kDataPresent : kDataUnreadable;
                if (cDaten != kDataPresent) aData.clear();
            }
        }
    }
    FrameWriter f(kOpPut, 0);
    f.Word(wApplId);
    f.Block(aMsg, nLesen);
    f.Byte(cDaten);
    f.Block(aData.data(), aData.size());
    std::vector<uint8_t> aAntwort;
    Ausgang a = Frage(f, aAntwort);
    if (a == Ausgang::Weg) return kInfoApplId;
    if (a == Ausgang::Stumm) return kInfoQueueFull;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 5);
    uint16_t wRc = r.GetWord();
    if (wRc == kInfoApplId) Vergiss(wApplId);  // released by someone else
    return r.bOk() ? wRc : kInfoQueueFull;
}

uint16_t CapiTreiber::Get(uint16_t wApplId, void** ppMsg) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (!ppMsg) return kInfoMsgLen;
    if (!mapAnm_.count(wApplId)) return kInfoApplId;
    FrameWriter f(kOpGet, 0);
    f.Word(wApplId);
    std::vector<uint8_t> aAntwort;
    Ausgang a = Frage(f, aAntwort);
    if (a == Ausgang::Weg) return kInfoApplId;
    if (a == Ausgang::Stumm) return kInfoQueueEmpty;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 5);
    uint16_t wRc = r.GetWord();
    FrameBlock msg = ReadBlock(r, aAntwort.data());
    FrameBlock data = ReadBlock(r, aAntwort.data());
    uint32_t dwOffset = r.GetDword();
    if (!r.bOk()) return kInfoQueueEmpty;
    if (wRc == kInfoApplId) Vergiss(wApplId);
    if (wRc) return wRc;
    auto it = mapAnm_.find(wApplId);
    if (it == mapAnm_.end() || msg.nLen > kMaxMsgLen) return kInfoQueueEmpty;
    Anmeldung& anm = it->second;
    if (data.nLen) {
        if (dwOffset < anm.dwMsgArea || uint64_t(dwOffset) + data.nLen > anm.nSize)
            return kInfoQueueEmpty;  // the exchange and this buffer disagree: never write outside
        std::memcpy(anm.pBase + dwOffset, data.pData, data.nLen);
    }
    // The messages take turns in the message slots at the buffer's start,
    // so each stays valid at least until the next GET_MESSAGE.
    uint8_t* pZiel = anm.pBase + uint32_t(anm.iNext % anm.nMessages) * kMaxMsgLen;
    anm.iNext = uint16_t((anm.iNext + 1) % anm.nMessages);
    std::memcpy(pZiel, msg.pData, msg.nLen);
    *ppMsg = pZiel;
    return 0;
}

uint16_t CapiTreiber::SetSignal(uint16_t wApplId, void (*pfnSignal)(void)) {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = mapAnm_.find(wApplId);
    if (it == mapAnm_.end()) return kInfoApplId;
    FrameWriter f(kOpSignal, 0);
    f.Word(wApplId);
    std::vector<uint8_t> aAntwort;
    if (Frage(f, aAntwort) != Ausgang::Ok) return kInfoApplId;
    capi::CodingReader r(aAntwort.data(), aAntwort.size(), 5);
    uint16_t wRc = r.GetWord();
    if (!r.bOk() || wRc) return kInfoApplId;
    it = mapAnm_.find(wApplId);
    if (it == mapAnm_.end()) return kInfoApplId;
    it->second.pfnSignal = pfnSignal;
    {
        std::lock_guard<std::mutex> lockSignal(mtxSignal_);
        if (pfnSignal)
            mapSignal_[wApplId] = pfnSignal;
        else
            mapSignal_.erase(wApplId);
        if (pfnSignal && !signalThread_.joinable())
            signalThread_ = std::thread([this] { SignalLoop(); });
    }
    cvSignal_.notify_all();
    return 0;
}

void CapiTreiber::SignalLoop() {
    constexpr auto kPause = std::chrono::milliseconds(100);
    FrameChannel kanal;
    uint32_t dwSeq = 0;
    std::map<uint16_t, uint32_t> mapSeen;   // the count each callback was last called for
    std::map<uint32_t, uint16_t> mapAsked;  // open waits: sequence number -> application
    std::vector<uint8_t> aFrame;
    std::unique_lock<std::mutex> lock(mtxSignal_);
    while (!bStopSignal_) {
        if (mapSignal_.empty()) {
            cvSignal_.wait(lock, [this] { return bStopSignal_ || !mapSignal_.empty(); });
            continue;
        }
        std::vector<uint16_t> aApps;
        for (const auto& [w, fn] : mapSignal_) aApps.push_back(w);
        std::erase_if(mapSeen, [this](const auto& seen) { return !mapSignal_.count(seen.first); });
        lock.unlock();
        if (!kanal.bOpen()) {
            const int fd = FrameChannel::Connect(FrameChannel::DefaultPath(), nullptr);
            if (fd >= 0) {
                kanal.Adopt(fd);
                mapAsked.clear();
            }
        }
        bool bPause = !kanal.bOpen();
        for (uint16_t w : aApps) {
            if (bPause) break;
            bool bAsked = false;
            for (const auto& [dw, wAsked] : mapAsked) bAsked = bAsked || wAsked == w;
            if (bAsked) continue;
            FrameWriter f(kOpWait, ++dwSeq);
            f.Word(w);
            f.Dword(mapSeen[w]);
            if (!kanal.Send(f.Data(), f.Size(), kTimeoutMs)) {
                kanal.Close();
                bPause = true;
            } else {
                mapAsked[dwSeq] = w;
            }
        }
        if (!bPause) {
            const int nRc = kanal.Receive(aFrame, int(kPause.count()));
            if (nRc < 0) {
                kanal.Close();
                bPause = true;
            } else if (nRc > 0) {
                capi::CodingReader r(aFrame.data(), aFrame.size());
                const uint8_t cOp = r.GetByte();
                const uint32_t dw = r.GetDword();
                const uint16_t wRc = r.GetWord();
                const uint32_t nQueued = r.GetDword();
                auto it = mapAsked.find(dw);
                if (r.bOk() && cOp == kOpReply && it != mapAsked.end()) {
                    const uint16_t w = it->second;
                    mapAsked.erase(it);
                    if (wRc != 0) {
                        bPause = true;  // not known there (yet): ask again later
                    } else {
                        mapSeen[w] = nQueued;
                        std::lock_guard<std::mutex> lockCall(mtxSignal_);
                        auto itFn = mapSignal_.find(w);
                        if (itFn != mapSignal_.end()) itFn->second();
                    }
                }
            }
        }
        lock.lock();
        if (bPause) cvSignal_.wait_for(lock, kPause, [this] { return bStopSignal_; });
    }
}

// Always writes 64 bytes, so pBuffer must have that much room. Controller 0 asks just for the
// number of controllers; for controller 1 the first 20 bytes are filled and the rest stays zero.
// Installed takes mtx_, so it is not locked here.
uint16_t CapiTreiber::Profile(void* pBuffer, uint16_t wController) {
    if (!pBuffer) return kInfoMsgLen;
    if (!Installed()) return 0x1009;  // CAPI not installed
    uint8_t a[64] = {};
    capi::CodingWriter w(a, sizeof a);
    w.PutWord(1);  // one controller
    if (wController > 1) return 0x2002;
    if (wController == 1) {
        w.PutWord(2);            // two B channels
        w.PutDword(0x00000001);  // global options: internal controller
        w.PutDword(0x00000003);  // B1: 64 kbit/s HDLC and transparent
        w.PutDword(0x00000003);  // B2: X.75 SLP, transparent
        w.PutDword(0x00000001);  // B3: transparent
    }
    std::memcpy(pBuffer, a, sizeof a);
    return 0;
}

uint16_t CapiTreiber::Text(char* pBuffer, const char* pszText) {
    if (!pBuffer) return kInfoMsgLen;
    size_t n = std::strlen(pszText);
    // Longer texts are cut, so at most 180 bytes are written, the closing zero included.
    if (n > 179) n = 179;
    std::memcpy(pBuffer, pszText, n);
    pBuffer[n] = 0;
    return 0;
}

}  // namespace sim
