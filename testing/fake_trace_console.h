// SPDX-License-Identifier: GPL-3.0-or-later
// A trace console for tests: keeps the title and everything written.
#pragma once

#include <string>

#include "platform/api/trace_console.h"

class FakeTraceConsole : public TraceConsole {
public:
    void Open(const char* pszTitle, int nLinesP, int nColumnsP) override {
        strTitle = pszTitle ? pszTitle : "";
        nLines = nLinesP;
        nColumns = nColumnsP;
        ++nOpened;
    }
    void Write(const char* pData, size_t nLen) override { strText.append(pData, nLen); }

    std::string strTitle;
    std::string strText;
    int nLines = 0;
    int nColumns = 0;
    int nOpened = 0;
};
