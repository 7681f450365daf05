// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes printed to standard error.
#include "platform/api/stderr_message_box.h"

#include <cstring>
#include <string>

#include "util/windows_1252.h"

// Joins the converted caption and text into one line, writes it in a single call and flushes, so
// that it appears even on a buffered stream. A null caption or text counts as an empty string.
void PrintMessageBox(std::FILE* pFile, const char* pszCaption, const char* pszText) {
    std::string strLine = Windows1252ForTerminal(pszCaption ? pszCaption : "");
    strLine += ": ";
    strLine += Windows1252ForTerminal(pszText ? pszText : "");
    strLine += '\n';
    std::fwrite(strLine.data(), 1, strLine.size(), pFile);
    std::fflush(pFile);
}

int StderrMessageBox::MessageBox(void*, const char* pszText, const char* pszCaption,
                                 unsigned wStyle) {
    PrintMessageBox(stderr, pszCaption, pszText);
    return DefaultMessageBoxAnswer(wStyle);
}
