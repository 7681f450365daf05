// SPDX-License-Identifier: GPL-3.0-or-later
// The default answers of the message box button sets.
#include "platform/api/message_box.h"

int DefaultMessageBoxAnswer(unsigned wStyle) {
    // Rows: the button sets MB_OK to MB_RETRYCANCEL (style bits 0x000F);
    // columns: the default button (style bits 0x0F00).
    static const int aButtons[][3] = {
        {IDOK, IDOK, IDOK},          // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},  // MB_OKCANCEL
        {3, 4, 5},                   // MB_ABORTRETRYIGNORE: abort, retry, ignore
        {IDYES, IDNO, IDCANCEL},     // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},         // MB_YESNO
        {4, IDCANCEL, IDCANCEL},     // MB_RETRYCANCEL: retry, cancel
    };
    unsigned nType = wStyle & 0x000F;
    if (nType > 5) nType = 0;
    unsigned nDef = (wStyle & 0x0F00) >> 8;
    if (nDef > 2) nDef = 0;
    return aButtons[nType][nDef];
}
