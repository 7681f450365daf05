// SPDX-License-Identifier: GPL-3.0-or-later
// The program's dialog templates by resource id: the message window (675)
// and the info dialog (100) are here; the dialogs of the other folders
// enter theirs before they are first built.
#pragma once

#include "platform/qt/zdialog_template.h"

inline constexpr int IDD_MELDUNG = 675;
inline constexpr int IDD_INFO = 100;

// Enters a template under its id (a later entry replaces an earlier one).
// The template must live as long as the program.
void DialogVorlageEintragen(int nId, const zDialogTemplate* pVorlage);

// The template with the id; an empty dialog when no template has it.
const zDialogTemplate& DialogVorlage(int nId);

// The contact text of the info dialog, also put on the clipboard.
extern const char szKontaktText[];
