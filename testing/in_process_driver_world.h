// SPDX-License-Identifier: GPL-3.0-or-later
// A driver world without any library file, for the benchmarks and fuzz
// targets of the link chain: a CAPI 1.1 or 2.0 driver of plain functions
// in the fake loader, whose GET_MESSAGE hands out the one message placed
// for it, and the registration (3 messages, 1 connection, 2 blocks of
// 130 bytes) made with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "capi/capi_abi.h"
#include "capi/capi_access.h"
#include "capi/capi_coding.h"
#include "capi/capi_services.h"
#include "platform/api/posix_memory_probe.h"
#include "testing/fake_library_loader.h"
#include "testing/fake_low_arena.h"
#include "testing/fake_message_box.h"

namespace capi::testing {

struct InProcessDriverWorld {
    explicit InProcessDriverWorld(bool bCAPI20 = false) {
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
        services.pMemoryProbe = &probe;
        access = std::make_unique<CAPIAccess>(3, 1, 2, 130, services);
        if (bCAPI20) {
            // A 2.0 driver's messages lie in memory of its own.
            pReceive = abOwn;
            nReceive = sizeof abOwn;
        } else {
            // A 1.1 driver puts them into the register buffer.
            pReceive = access->pRegisterBuffer;
            nReceive = access->nRegisterBufferSize;
        }
    }
    InProcessDriverWorld(const InProcessDriverWorld&) = delete;
    InProcessDriverWorld& operator=(const InProcessDriverWorld&) = delete;

    // Copies the message (as long as its length word says) to where the
    // driver keeps its messages; the next GET_MESSAGE hands it out.
    void Deliver(const uint8_t* pMsg) {
        std::memcpy(pReceive, pMsg, PeekWord(pMsg));
        pNextMessage = pReceive;
    }

    // The message the next GET_MESSAGE hands out; null: the queue is empty.
    static inline uint8_t* pNextMessage = nullptr;

    FakeMessageBox box;
    FakeLibraryLoader loader;
    FakeLowArena dos;
    FakeLowArena mem;
    PosixMemoryProbe probe;
    CAPIServices services;
    std::unique_ptr<CAPIAccess> access;
    alignas(16) uint8_t abOwn[800] = {};
    uint8_t* pReceive = nullptr;
    size_t nReceive = 0;

private:
    static uint16_t Register(void*, uint16_t, uint16_t, uint16_t, uint16_t) { return 1; }
    static uint16_t Register20(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t* pwApplId) {
        *pwApplId = 1;
        return 0;
    }
    static uint16_t Release(uint16_t) { return 0; }
    static uint16_t Put(uint16_t, void*) { return 0; }
    static uint16_t Get(uint16_t, void** ppMsg) {
        if (!pNextMessage) return kCapiQueueEmpty;
        *ppMsg = pNextMessage;
        pNextMessage = nullptr;
        return 0;
    }
    static uint16_t Signal(uint16_t, void (*)(void)) { return 0; }
    static uint16_t Text(char* p) {
        std::strcpy(p, "in-process");
        return 0;
    }
    static uint16_t One() { return 1; }
    static uint16_t Zero() { return 0; }
    static uint16_t Profile(void*, uint16_t) { return 0; }
};

}  // namespace capi::testing
