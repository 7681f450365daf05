// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: caption, text, icon (MB_ICONEXCLAMATION, MB_ICONINFORMATION,
// MB_ICONQUESTION) and buttons (MB_OK, MB_YESNO, MB_YESNOCANCEL), with or
// without an owner window; modal in a nested loop, answered with IDOK,
// IDYES, IDNO or IDCANCEL. With RUFWACHT_MSGBOX=print the box prints its
// caption and text to standard error and takes its default answer at once.
#pragma once

#include "platform/api/message_box.h"

class QWidget;
class zWindow;

class zMessageBox : public MessageBoxService {
public:
    // hWndOwner is the owner's zWindow*, or null.
    int MessageBox(void* hWndOwner, const char* pszText, const char* pszCaption,
                   unsigned wStyle) override;

    // The same as a plain call.
    static int Show(zWindow* pOwner, const char* szText, const char* szCaption, unsigned wStyle);
    // 1 when RUFWACHT_MSGBOX=print asks for printed boxes.
    static int PrintMode();

private:
    // The window a box without owner is placed over: the open modal dialog,
    // else the main window while it is shown; null when neither is.
    static QWidget* OwnerlessPlace();
};
