// SPDX-License-Identifier: GPL-3.0-or-later
// The platform services the CAPI binding and the link classes use: message
// boxes, the library loader, "DOS memory" (memory whose addresses a far
// pointer can carry, below 1 MB on the original platform), ordinary memory
// for the buffers that far pointers reach, the debug switch, and the probe
// of memory that a driver hands over.
#pragma once

#include <cstdint>

class MessageBoxService;
class LibraryLoader;
class LowArena;
class MemoryProbe;
class MonotonicClock;

namespace capi {

struct CAPIServices {
    MessageBoxService* pMessageBox = nullptr;
    LibraryLoader* pLoader = nullptr;
    LowArena* pDosMemory = nullptr;  // GlobalDosAlloc: 1.1 drivers with address mode 0
    LowArena* pMemory = nullptr;     // ordinary memory; still within far-pointer reach
    uint16_t bDebug = 0;             // the program's DEBUG switch: debug notices
    // Asks whether what a CAPI 2.0 driver hands over can be read; without
    // one, such memory is taken as the driver gives it.
    MemoryProbe* pMemoryProbe = nullptr;
    // Handed to the driver (SET_SIGNAL) with every program registration:
    // the driver calls it from any thread when a message waits. Null: the
    // messages are fetched by polling only.
    void (*pfnSignal)(void) = nullptr;
    // Measures how long a link has held a call without news; null: the
    // steady clock.
    const MonotonicClock* pClock = nullptr;
    // A link that holds a call without news for this long gives it up when
    // the next call comes (its end was lost). RUFWACHT_CALL_TIMEOUT_SECONDS
    // shortens it for the program (tests only).
    int64_t nStaleCallMs = 10 * 60 * 1000;

    // The program's services, chosen in this one place: standard-error
    // message boxes, the dlopen loader (program directory, then
    // RUFWACHT_DRIVER_PATH, then the loader's search path), two low
    // arenas and the probe of the own process's memory. The program's main replaces the message box
    // with the kit's and sets bDebug; tests build their own set.
    static CAPIServices& Program();
};

}  // namespace capi
