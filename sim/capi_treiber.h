// SPDX-License-Identifier: GPL-3.0-or-later
// The driver side of the simulated line, shared by CAPI.DLL and CAPI20.DLL:
// one connection per process to the exchange, found again when the exchange
// restarts; every wait bounded. It keeps, per registration, the buffer in
// the application's address space where the delivered messages and their
// B3 data are placed. A registration with a signal callback gets it from
// the driver's own thread, which waits on a second connection for the
// exchange to queue messages for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "wire/frame_channel.h"

namespace wire {
class FrameWriter;
}

namespace sim {

// The driver speaks the wire layer's frames.
using namespace wire;

class CapiTreiber {
public:
    // cVersion 1 speaks CAPI 1.1, 2 CAPI 2.0.
    explicit CapiTreiber(uint8_t cVersion);
    ~CapiTreiber();
    CapiTreiber(const CapiTreiber&) = delete;
    CapiTreiber& operator=(const CapiTreiber&) = delete;

    // How long the driver waits for the exchange's answer.
    static constexpr int kTimeoutMs = 500;

    uint16_t Installed();
    // CAPI 1.1: the application id, 0 when refused.
    uint16_t Register11(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                        uint16_t nDataLen);
    // CAPI 2.0: 0 and the id in *pwApplId, else an info code.
    uint16_t Register20(uint16_t nMsgBufSize, uint16_t nMaxLevel3, uint16_t nMaxDataBlocks,
                        uint16_t nMaxDataLen, uint16_t* pwApplId);
    uint16_t Release(uint16_t wApplId);
    uint16_t Put(uint16_t wApplId, const void* pMsg);
    uint16_t Get(uint16_t wApplId, void** ppMsg);
    uint16_t SetSignal(uint16_t wApplId, void (*pfnSignal)(void));
    uint16_t Profile(void* pBuffer, uint16_t wController);

    // Copies a text of at most 180 bytes with its NUL into pBuffer.
    static uint16_t Text(char* pBuffer, const char* pszText);

private:
    struct Anmeldung {
        uint8_t* pBase = nullptr;
        uint32_t nSize = 0;
        uint16_t nMessages = 0;
        uint32_t dwMsgArea = 0;
        uint16_t nDataLen = 0;
        uint16_t iNext = 0;
        bool bOwnsBuffer = false;  // CAPI 2.0: the driver's own low buffer
        void (*pfnSignal)(void) = nullptr;
    };
    enum class Ausgang { Ok, Weg, Stumm };

    Ausgang Frage(FrameWriter& f, std::vector<uint8_t>& aAntwort);
    Ausgang Senden(FrameWriter& f, uint32_t dwSeq, std::vector<uint8_t>& aAntwort);
    void Trennen();
    void Vergiss(uint16_t wApplId);
    // The signal thread: asks the exchange, for each registration with a
    // callback, to answer once a message has been queued, and calls the
    // callback on each such answer. It ends with the driver.
    void SignalLoop();
    void ForgetSignal(uint16_t wApplId);

    uint16_t Anmelden(uint16_t nQueue, uint16_t nLevel3, uint16_t nSlots, uint16_t nDataLen,
                      uint8_t* pBase, uint32_t nSize, uint32_t dwMsgArea, bool bOwns,
                      uint16_t* pwApplId);

    const uint8_t cVersion_;
    std::mutex mtx_;
    FrameChannel kanal_;
    uint32_t dwSeq_ = 0;
    std::map<uint16_t, Anmeldung> mapAnm_;

    // Taken after mtx_ when both are needed; the thread never takes mtx_.
    std::mutex mtxSignal_;
    std::condition_variable cvSignal_;
    std::map<uint16_t, void (*)(void)> mapSignal_;
    bool bStopSignal_ = false;
    std::thread signalThread_;
};

}  // namespace sim
