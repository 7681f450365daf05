// SPDX-License-Identifier: GPL-3.0-or-later
// The own process's memory probed without touching it directly.
#include "platform/api/posix_memory_probe.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr size_t kChunk = 4096;

// process_vm_readv on the own process, in chunks through a local buffer.
// 1 readable, 0 not readable, -1 the call is not available here.
int ReadableByProcessVm(const uint8_t* p, size_t nLen) {
    uint8_t ab[kChunk];
    const pid_t pid = getpid();
    while (nLen > 0) {
        size_t n = nLen < kChunk ? nLen : kChunk;
        iovec local{ab, n};
        iovec remote{const_cast<uint8_t*>(p), n};
        ssize_t nRc = process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (nRc < 0 && (errno == ENOSYS || errno == EPERM)) return -1;
        if (nRc != ssize_t(n)) return 0;
        p += n;
        nLen -= n;
    }
    return 1;
}

// The kernel reads what is written to a pipe and answers EFAULT for an
// address it cannot read; each chunk is drained again at once.
bool ReadableByPipe(const uint8_t* p, size_t nLen) {
    int fd[2];
    if (pipe2(fd, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    bool bReadable = true;
    uint8_t ab[kChunk];
    while (nLen > 0 && bReadable) {
        size_t n = nLen < kChunk ? nLen : kChunk;
        ssize_t nRc = write(fd[1], p, n);
        if (nRc <= 0) {
            bReadable = false;
            break;
        }
        if (read(fd[0], ab, size_t(nRc)) != nRc) bReadable = false;
        p += nRc;
        nLen -= size_t(nRc);
    }
    close(fd[0]);
    close(fd[1]);
    return bReadable;
}

}  // namespace

bool PosixMemoryProbe::IsReadable(const void* pv, size_t nLen) {
    if (!pv) return false;
    if (nLen == 0) return true;
    const uint8_t* p = static_cast<const uint8_t*>(pv);
    // A range that wraps past the end of the address space is not memory.
    if (nLen > UINTPTR_MAX - reinterpret_cast<uintptr_t>(p)) return false;
    int nRc = bPipeOnly ? -1 : ReadableByProcessVm(p, nLen);
    if (nRc >= 0) return nRc == 1;
    return ReadableByPipe(p, nLen);
}
