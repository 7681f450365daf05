// SPDX-License-Identifier: GPL-3.0-or-later
// The control objects' common part: binding by id, text and font.
#include "platform/qt/zcontrol.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zdialog_frame.h"
#include "platform/qt/zfont.h"

// Ties a control object to a widget, either one the dialog has already built for the id or a new
// one placed on a parent window. Both constructors set bOwnsWidget to 0, as the widget belongs to
// its Qt parent. Text and font calls then act on whatever widget is attached, choosing by its Qt
// class, and do nothing when there is none.
zControl::zControl(zDialogFrame* pDialog, int nControlId) : zWindow(pDialog), nId(nControlId) {
    bOwnsWidget = 0;
    AttachWidget(pDialog ? pDialog->ControlWidget(nControlId) : nullptr);
}

zControl::zControl(zWindow* pParent, int nControlId, QWidget* pOwnWidget)
    : zWindow(pParent), nId(nControlId) {
    bOwnsWidget = 0;
    if (pParent && pParent->Widget()) pOwnWidget->setParent(pParent->Widget());
    // The dialog's Enter handling reads this property to find the id of a focused push button.
    pOwnWidget->setProperty("zControlId", nControlId);
    AttachWidget(pOwnWidget);
}

zControl::~zControl() = default;

void zControl::SetText(const char* szText) {
    QWidget* w = Widget();
    QString s = zAnsiText::ToUnicode(szText ? szText : "");
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        // Keeps the text with its '&' for GetText, as a label without a buddy shows it without:
        // "&Name" appears as "Name" but reads back as "&Name".
        l->setProperty("zRawText", s);
        if (!l->buddy()) s.remove(QChar('&'));
        l->setText(s);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(s);
    } else if (w) {
        w->setWindowTitle(s);
    }
}

std::string zControl::GetText() const {
    QWidget* w = Widget();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return zAnsiText::FromUnicode(e->text());
    if (auto* l = qobject_cast<QLabel*>(w)) {
        QVariant v = l->property("zRawText");
        // A label that never had its raw text stored gives the text it shows.
        return zAnsiText::FromUnicode(v.isValid() ? v.toString() : l->text());
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return zAnsiText::FromUnicode(b->text());
    return w ? zAnsiText::FromUnicode(w->windowTitle()) : std::string();
}

void zControl::MoveLeftTo(int x) {
    if (QWidget* w = Widget()) w->move(x, w->y());
}

void zControl::SetFont(const zFont& font) {
    if (QWidget* w = Widget()) {
        w->setFont(font.Font());
        w->update();
    }
}
