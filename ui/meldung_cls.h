// SPDX-License-Identifier: GPL-3.0-or-later
// The message window: a modal box with the exclamation icon, a centred
// text of several rows, a caption and an OK button. The program shows its
// input errors, hints and most reports in it (ShowMeldung).
#pragma once

#include "ui/std_dlg.h"

class zIcon;

class MeldungCls : public StdDlg {
public:
    // Builds the window from template 675 with the text and, when given,
    // the caption, and centres it over the parent. It is run by the caller.
    MeldungCls(zWindow* pParent, const char* szText, const char* szTitel);

    int Paint(zDC& dc) override;

    zIcon* hIcon = nullptr;  // the system's exclamation icon, not owned
};

// Shows the text in a message window over the parent and returns when the
// user has closed it (OK, Enter or Escape).
void ShowMeldung(zWindow* pParent, const char* szText, const char* szTitel);
