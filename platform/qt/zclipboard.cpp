// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard's text.
#include "platform/qt/zclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/qt/zansi_text.h"

// Passes text between byte strings and the desktop's Unicode clipboard, which is reached only
// while an application object exists; without one, setting returns 0 and reading gives an empty
// string.
int zClipboard::SetText(const char* szText) {
    QClipboard* p = qApp ? QGuiApplication::clipboard() : nullptr;
    if (!p) return 0;
    p->clear();
    p->setText(zAnsiText::ToUnicode(szText ? szText : ""));
    return 1;
}

std::string zClipboard::GetText() {
    QClipboard* p = qApp ? QGuiApplication::clipboard() : nullptr;
    return p ? zAnsiText::FromUnicode(p->text()) : std::string();
}
