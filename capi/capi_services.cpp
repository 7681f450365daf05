// SPDX-License-Identifier: GPL-3.0-or-later
// The program's CAPI services: the POSIX implementations until the program
// puts in others.
#include "capi/capi_services.h"

#include <cstdlib>

#include "platform/api/posix_library_loader.h"
#include "platform/api/posix_low_arena.h"
#include "platform/api/posix_memory_probe.h"
#include "platform/api/stderr_message_box.h"

namespace capi {

CAPIServices& CAPIServices::Program() {
    static StderrMessageBox messageBox;
    static PosixLibraryLoader loader = PosixLibraryLoader::FromEnvironment();
    // Memory below 1 MB was what a DOS driver could reach; the arena keeps
    // that size. Ordinary memory is larger; both lie below 4 GB so that the
    // 32-bit far pointers in messages can carry the buffers' addresses.
    static PosixLowArena dosMemory(1024 * 1024);
    static PosixLowArena memory(64 * 1024 * 1024);
    static PosixMemoryProbe memoryProbe;
    static CAPIServices services = [] {
        CAPIServices s{&messageBox, &loader, &dosMemory, &memory, 0, &memoryProbe};
        if (const char* psz = std::getenv("RUFWACHT_CALL_TIMEOUT_SECONDS")) {
            const long n = std::atol(psz);
            if (n > 0) s.nStaleCallMs = int64_t(n) * 1000;
        }
        return s;
    }();
    return services;
}

}  // namespace capi
