// Single-line edits.
#include "platform/qt/zedit_line.h"

#include <QLineEdit>

#include "platform/qt/zansi_text.h"

void zEditLine::LimitText(int nChars) {
    if (auto* e = qobject_cast<QLineEdit*>(Widget())) e->setMaxLength(nChars > 0 ? nChars : 32767);
}

void zEditLine::SetSelection(int nFrom, int nTo) {
    auto* e = qobject_cast<QLineEdit*>(Widget());
    if (!e) return;
    int nLen = int(e->text().size());
    if (nTo < 0 || nTo > nLen) nTo = nLen;
    if (nFrom < 0) nFrom = 0;
    if (nFrom > nLen) nFrom = nLen;
    if (nTo < nFrom) std::swap(nFrom, nTo);
    e->setSelection(nFrom, nTo - nFrom);
}

int zEditLine::GetSelectionStart() const {
    auto* e = qobject_cast<QLineEdit*>(Widget());
    if (!e) return 0;
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

int zEditLine::GetSelectionEnd() const {
    auto* e = qobject_cast<QLineEdit*>(Widget());
    if (!e) return 0;
    return e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition();
}

void zEditLine::Type(const char* szText) {
    auto* e = qobject_cast<QLineEdit*>(Widget());
    if (!e) return;
    // One character at a time, as keys arrive, so the limits apply.
    for (QChar c : zAnsiText::ToUnicode(szText)) {
        QString strBefore = e->text();
        e->insert(QString(c));
        if (e->text() != strBefore) emit e->textEdited(e->text());
    }
}
