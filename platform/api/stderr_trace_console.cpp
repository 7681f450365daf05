// SPDX-License-Identifier: GPL-3.0-or-later
// Trace text on standard error.
#include "platform/api/stderr_trace_console.h"

#include <cstdio>
#include <string>

#include "util/windows_1252.h"

// Opening does nothing, as standard error needs no window; each write converts exactly nLen bytes,
// so pData needs no terminating zero, and flushes.
void StderrTraceConsole::Open(const char*, int, int) {}

void StderrTraceConsole::Write(const char* pData, size_t nLen) {
    std::string str = Windows1252ForTerminal(std::string_view(pData, nLen));
    std::fwrite(str.data(), 1, str.size(), stderr);
    std::fflush(stderr);
}
