// SPDX-License-Identifier: GPL-3.0-or-later
// The recording message box of the tests.
#include "testing/fake_message_box.h"

// Records each box before answering it, null strings as empty ones, then uses up the oldest queued
// answer or falls back to the default for wStyle.
int FakeMessageBox::MessageBox(void* hWndOwner, const char* pszText, const char* pszCaption,
                               unsigned wStyle) {
    aShown.push_back({hWndOwner, pszText ? pszText : "", pszCaption ? pszCaption : "", wStyle});
    if (aAnswers.empty()) return DefaultMessageBoxAnswer(wStyle);
    int nAnswer = aAnswers.front();
    aAnswers.pop_front();
    return nAnswer;
}
