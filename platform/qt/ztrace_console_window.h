// SPDX-License-Identifier: GPL-3.0-or-later
// The trace console as a window: a scrolling text window with the title
// given (the program's "ISDN-Meldungen") keeping the last lines of its
// scroll-back (300). Where no window can be shown it writes to standard
// error.
#pragma once

#include <cstddef>
#include <string>

#include "platform/api/trace_console.h"

class QPlainTextEdit;

class zTraceConsoleWindow : public TraceConsole {
public:
    zTraceConsoleWindow();
    ~zTraceConsoleWindow() override;

    void Open(const char* pszTitle, int nLines, int nColumns) override;
    void Write(const char* pData, size_t nLen) override;

    // The lines kept, for tests (UTF-8, the unfinished last line included).
    int LineCount() const;
    std::string Line(int nIndex) const;
    QPlainTextEdit* Window() const { return pWindow; }

private:
    QPlainTextEdit* pWindow = nullptr;
    std::string strPending;  // bytes of a line not yet ended
    int nMaxLines = 300;
};
