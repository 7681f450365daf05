// SPDX-License-Identifier: GPL-3.0-or-later
// MemoryProbe of the own process: copies the range with process_vm_readv,
// which fails with EFAULT instead of faulting; where the system refuses that
// call, a write of the range into a pipe tells the same.
#pragma once

#include "platform/api/memory_probe.h"

class PosixMemoryProbe : public MemoryProbe {
public:
    // bPipeOnly: asks the pipe alone (tests of that way).
    explicit PosixMemoryProbe(bool bPipeOnlyP = false) : bPipeOnly(bPipeOnlyP) {}

    bool IsReadable(const void* p, size_t nLen) override;

private:
    bool bPipeOnly;
};
