// SPDX-License-Identifier: GPL-3.0-or-later
// Single-line edits.
#include "platform/qt/zedit_line.h"

#include <QLineEdit>
#include <algorithm>

#include "platform/qt/zansi_text.h"

namespace {

// The limit of one edit, kept on its widget so every zEditLine bound to the
// control sees it. Qt's own maximum length would also cut text the program
// sets; this one only cuts what an edit by the user inserts: of the inserted
// characters as many stay as fit beside the characters the edit kept.
class zEditTextLimit : public QObject {
public:
    explicit zEditTextLimit(QLineEdit* pEdit) : QObject(pEdit), e(pEdit), strLast(pEdit->text()) {
        setObjectName(QStringLiteral("zEditTextLimit"));
        // The widget's text, not the signal's: a handler before this one
        // may already have put it back.
        connect(e, &QLineEdit::textChanged, this, [this] { strLast = e->text(); });
        connect(e, &QLineEdit::textEdited, this, [this] { CutInserted(); });
    }

    int nLimit = 32767;

private:
    void CutInserted() {
        const QString strNew = e->text();
        const QString strOld = strLast;
        if (strNew == strOld) return;
        const int nNew = int(strNew.size());
        const int nOld = int(strOld.size());
        // The kept tail is what follows the cursor, which ends the inserted
        // text; failing that, the longest common tail.
        int nTail = nNew - e->cursorPosition();
        if (nTail < 0 || nTail > nOld || !strOld.endsWith(strNew.right(nTail))) {
            nTail = 0;
            while (nTail < std::min(nOld, nNew) &&
                   strOld[nOld - 1 - nTail] == strNew[nNew - 1 - nTail])
                ++nTail;
        }
        int nHead = 0;
        int nHeadMax = std::min(nOld, nNew) - nTail;
        while (nHead < nHeadMax && strOld[nHead] == strNew[nHead]) ++nHead;
        const int nInserted = nNew - nHead - nTail;
        const int nRoom = std::max(0, nLimit - nHead - nTail);
        if (nInserted <= nRoom) return;
        QString strCut = strNew.left(nHead + nRoom) + strNew.right(nTail);
        e->setText(strCut);
        e->setCursorPosition(nHead + nRoom);
    }

    QLineEdit* e;
    QString strLast;
};

}  // namespace

void zEditLine::LimitText(int nChars) {
    auto* e = qobject_cast<QLineEdit*>(Widget());
    if (!e) return;
    auto* pLimit = dynamic_cast<zEditTextLimit*>(
        e->findChild<QObject*>(QStringLiteral("zEditTextLimit"), Qt::FindDirectChildrenOnly));
    if (!pLimit) pLimit = new zEditTextLimit(e);
    pLimit->nLimit = nChars > 0 ? nChars : 32767;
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
