// SPDX-License-Identifier: GPL-3.0-or-later
// The trace console: a scrolling text window for trace output ("ISDN-Meldungen"
// in the program) that keeps the last lines. The kit shows a window; without
// one the text goes to standard error.
#pragma once

#include <cstddef>

class TraceConsole {
public:
    virtual ~TraceConsole() = default;

    // Sets the title and the scroll-back (lines of columns) and shows it.
    virtual void Open(const char* pszTitle, int nLines, int nColumns) = 0;
    // Appends Windows-1252 text; "\n" ends a line.
    virtual void Write(const char* pData, size_t nLen) = 0;
};
