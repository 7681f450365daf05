// Message boxes printed to standard error.
#include "platform/api/stderr_message_box.h"

#include <cstring>
#include <string>

#include "platform/api/windows1252.h"

// Converts caption and text from Windows-1252 to UTF-8, joins them into one line and flushes it at
// once. A null caption or text counts as empty, so strlen never gets a null pointer. MessageBox
// prints to stderr, then takes its answer from wStyle without waiting.
void PrintMessageBox(std::FILE* pFile, const char* pszCaption, const char* pszText) {
    std::string strLine =
        Windows1252ToUtf8(pszCaption ? pszCaption : "", pszCaption ? std::strlen(pszCaption) : 0);
    strLine += ": ";
    strLine += Windows1252ToUtf8(pszText ? pszText : "", pszText ? std::strlen(pszText) : 0);
    strLine += '\n';
    std::fwrite(strLine.data(), 1, strLine.size(), pFile);
    std::fflush(pFile);
}

int StderrMessageBox::MessageBox(void*, const char* pszText, const char* pszCaption,
                                 unsigned wStyle) {
    PrintMessageBox(stderr, pszCaption, pszText);
    return DefaultMessageBoxAnswer(wStyle);
}
