// SPDX-License-Identifier: GPL-3.0-or-later
// The trace console where no window can be shown: standard error, in UTF-8.
#pragma once

#include "platform/api/trace_console.h"

class StderrTraceConsole : public TraceConsole {
public:
    void Open(const char* pszTitle, int nLines, int nColumns) override;
    void Write(const char* pData, size_t nLen) override;
};
