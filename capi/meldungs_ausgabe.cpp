// SPDX-License-Identifier: GPL-3.0-or-later
// The trace sink: file or console output of the trace lines, and the
// code-to-text lookups into the sink's own buffers.
#include "capi/meldungs_ausgabe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <memory>

#include "capi/capi_texte.h"
#include "platform/api/private_file.h"
#include "platform/api/stderr_trace_console.h"

namespace capi {
namespace {

TraceConsole* g_pDefaultConsole = nullptr;

// Size of the formatting buffer; longer texts are formatted again into a
// buffer of their own, so no trace line is ever cut.
constexpr size_t kPrintBufferSize = 300;

}  // namespace

void MeldungsAusgabe::SetDefaultConsole(TraceConsole* pConsoleP) {
    g_pDefaultConsole = pConsoleP;
}

TraceConsole& MeldungsAusgabe::DefaultConsole() {
    static StderrTraceConsole stderrConsole;
    return g_pDefaultConsole ? *g_pDefaultConsole : stderrConsole;
}

MeldungsAusgabe::MeldungsAusgabe() : MeldungsAusgabe(DefaultConsole()) {}

MeldungsAusgabe::MeldungsAusgabe(TraceConsole& console) {
    szInfoText[0] = szCommandText[0] = szSubCommandText[0] = szCauseText[0] = 0;
    OpenConsole(console);
}

MeldungsAusgabe::MeldungsAusgabe(const char* szFileName, TraceConsole* pConsoleP) {
    szInfoText[0] = szCommandText[0] = szSubCommandText[0] = szCauseText[0] = 0;
    // Binary mode: the sink itself turns "\n" into CR LF, as a Windows text
    // stream does.
    // The trace holds the callers' numbers: the file is the user's alone.
    if (szFileName) {
        const int fd = OpenPrivateFile(szFileName, O_WRONLY | O_TRUNC);
        pStream = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (fd >= 0 && !pStream) close(fd);
    }
    if (pStream) {
        bOwnsStream = 1;
        return;
    }
    OpenConsole(pConsoleP ? *pConsoleP : DefaultConsole());
}

MeldungsAusgabe::~MeldungsAusgabe() {
    if (bOwnsStream && pStream) std::fclose(pStream);
}

void MeldungsAusgabe::OpenConsole(TraceConsole& console) {
    pConsole = &console;
    pConsole->Open("ISDN-Meldungen", 300, 80);
}

void MeldungsAusgabe::Print(const char* szFormat, ...) {
    char szBuffer[kPrintBufferSize];
    va_list args;
    va_start(args, szFormat);
    va_list args2;
    va_copy(args2, args);
    int n = std::vsnprintf(szBuffer, sizeof szBuffer, szFormat, args);
    va_end(args);
    if (n < 0) {
        va_end(args2);
        return;
    }
    if (size_t(n) < sizeof szBuffer) {
        va_end(args2);
        PrintText(szBuffer);
        return;
    }
    std::unique_ptr<char[]> pLong(new char[size_t(n) + 1]);
    std::vsnprintf(pLong.get(), size_t(n) + 1, szFormat, args2);
    va_end(args2);
    PrintText(pLong.get());
}

void MeldungsAusgabe::PrintText(const char* szText) {
    if (szText) Write(szText, std::strlen(szText));
}

void MeldungsAusgabe::Write(const char* pText, size_t nLen) {
    if (!pStream) {
        if (pConsole) pConsole->Write(pText, nLen);
        return;
    }
    // Text mode: every "\n" goes out as CR LF.
    size_t nStart = 0;
    for (size_t i = 0; i < nLen; ++i) {
        if (pText[i] != '\n') continue;
        if (i > nStart) std::fwrite(pText + nStart, 1, i - nStart, pStream);
        std::fwrite("\r\n", 1, 2, pStream);
        nStart = i + 1;
    }
    if (nLen > nStart) std::fwrite(pText + nStart, 1, nLen - nStart, pStream);
    // Each trace line reaches the file at once, so a trace survives a crash.
    std::fflush(pStream);
}

const char* MeldungsAusgabe::InfoText(uint16_t wInfo) {
    return FormatInfoText(szInfoText, wInfo);
}
const char* MeldungsAusgabe::CommandText(uint8_t cCommand) {
    return FormatCommandText(szCommandText, cCommand);
}
const char* MeldungsAusgabe::SubCommandText(uint8_t cSubCommand) {
    return FormatSubCommandText(szSubCommandText, cSubCommand);
}
const char* MeldungsAusgabe::CauseText(uint8_t cCause) {
    return FormatCauseText(szCauseText, cCause);
}

char* MeldungsAusgabe::InfoText(char* pDest, uint16_t wInfo) {
    return FormatInfoText(pDest, wInfo);
}
char* MeldungsAusgabe::CommandText(char* pDest, uint8_t cCommand) {
    return FormatCommandText(pDest, cCommand);
}
char* MeldungsAusgabe::SubCommandText(char* pDest, uint8_t cSubCommand) {
    return FormatSubCommandText(pDest, cSubCommand);
}
char* MeldungsAusgabe::CauseText(char* pDest, uint8_t cCause) {
    return FormatCauseText(pDest, cCause);
}

}  // namespace capi
