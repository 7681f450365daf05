// SPDX-License-Identifier: GPL-3.0-or-later
// MeldungsAusgabe: the trace sink of the link classes. It writes trace
// lines into a file (text mode: "\n" becomes CR LF) or into the trace
// console "ISDN-Meldungen", and owns the text buffers of the code-to-text
// lookups so that one trace line can show one text of each kind.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/api/trace_console.h"

namespace capi {

class MeldungsAusgabe {
public:
    // Console sink on the program's default console.
    MeldungsAusgabe();
    // Console sink on the given console (not owned).
    explicit MeldungsAusgabe(TraceConsole& console);
    // File sink: creates (mode 0600) or empties the file, whose mode is
    // narrowed to its owner's read and write bits; when it cannot be opened the
    // sink becomes a console sink on pConsole (the default console if null).
    explicit MeldungsAusgabe(const char* szFileName, TraceConsole* pConsole = nullptr);
    ~MeldungsAusgabe();
    MeldungsAusgabe(const MeldungsAusgabe&) = delete;
    MeldungsAusgabe& operator=(const MeldungsAusgabe&) = delete;

    // Formats like printf and writes the text unchanged (a "%" in the result
    // is not interpreted again). The whole text is written, however long;
    // it ends at the first NUL the format produced.
    void Print(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    // Writes an already formatted C string.
    void PrintText(const char* szText);

    // Lookups into the sink's own buffers (the form the link classes use).
    const char* InfoText(uint16_t wInfo);
    const char* CommandText(uint8_t cCommand);
    const char* SubCommandText(uint8_t cSubCommand);
    const char* CauseText(uint8_t cCause);
    // Lookups into a caller's buffer: at least 120 bytes for info and cause
    // texts, 60 for command and subcommand texts. Return pDest.
    static char* InfoText(char* pDest, uint16_t wInfo);
    static char* CommandText(char* pDest, uint8_t cCommand);
    static char* SubCommandText(char* pDest, uint8_t cSubCommand);
    static char* CauseText(char* pDest, uint8_t cCause);

    bool IsFileSink() const { return bOwnsStream != 0; }

    // The console of sinks built without one: chosen once by the program
    // (the kit's "ISDN-Meldungen" window); standard error until then. Null
    // puts standard error back. Not owned.
    static void SetDefaultConsole(TraceConsole* pConsole);
    static TraceConsole& DefaultConsole();

    char szInfoText[120];
    char szCommandText[60];
    char szSubCommandText[60];
    char szCauseText[120];

private:
    void OpenConsole(TraceConsole& console);
    void Write(const char* pText, size_t nLen);

    FILE* pStream = nullptr;           // the opened file, or null for the console
    TraceConsole* pConsole = nullptr;  // the console when no file is open
    uint16_t bOwnsStream = 0;
};

}  // namespace capi
