// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs built from templates: the controls in pixels from dialog units,
// Enter and Escape, button commands, the modal run and the centring rule.
#include "platform/qt/zdialog_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QWindow>
#include <cstdio>
#include <map>

#include "platform/api/stderr_message_box.h"
#include "platform/api/win_constants.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/zansi_text.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zdc.h"
#include "platform/qt/zfont.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zmessage_box.h"
#include "platform/qt/zstatic_label.h"

namespace {

// MulDiv as the dialog manager uses it: rounded.
int MulDivRounded(int a, int b, int c) {
    // The 64-bit product cannot overflow, and half the divisor, added away from zero, rounds to
    // the nearest: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, while -7 gives -11. The divisor
    // must be positive.
    long long n = (long long)a * b;
    return int(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

// A label's text: with a buddy '&' marks the mnemonic, else it is dropped
// ("&&" stays one '&').
QString LabelText(const QString& s, bool bBuddy) {
    // QLabel interprets the '&' signs itself once it has a buddy.
    if (bBuddy) return s;
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

}  // namespace

// An edit without automatic horizontal scrolling: typing stops at its width.
class zFitLineEdit : public QLineEdit {
public:
    // Keeps the last text that fitted and puts it back when an edit by the user grows too wide.
    // textEdited fires for the user's edits only; textChanged also covers text set by code.
    explicit zFitLineEdit(QWidget* pParent) : QLineEdit(pParent) {
        connect(this, &QLineEdit::textEdited, this, [this](const QString& s) {
            if (TextWidth(s) <= AvailableWidth()) {
                strLastGood = s;
                return;
            }
            // Moves the cursor back by the length just added: an 'x' typed after "ab" in "abcd"
            // leaves the cursor at 3 and the sizes at 5 and 4, so it returns to 2.
            int nCursor = std::min<int>(cursorPosition() - int(s.size() - strLastGood.size()),
                                        int(strLastGood.size()));
            // setText moves the cursor to the end, so the position has to be set after it.
            setText(strLastGood);
            setCursorPosition(std::max(nCursor, 0));
        });
        // The widget's text, not the signal's: the text limit may have cut it
        // before this change reaches here.
        connect(this, &QLineEdit::textChanged, this, [this] {
            if (TextWidth(text()) <= AvailableWidth()) strLastGood = text();
        });
    }

    int TextWidth(const QString& s) const { return fontMetrics().horizontalAdvance(s); }
    int AvailableWidth() const {
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
        r = r.marginsRemoved(textMargins());
        return r.width() - 2 * 2 - 1;  // the control's inner margins and the cursor
    }

private:
    QString strLastGood;
};

// A drop-down list whose open list fills the rest of the template's
// height, with a scroll bar for the entries beyond it.
class zDropDownList : public QComboBox {
public:
    // nTemplateHeight is in pixels and covers the closed box and the open list together.
    zDropDownList(QWidget* pParent, int nTemplateHeight)
        : QComboBox(pParent), nTotalHeight(nTemplateHeight) {
        // A list below the box, not a menu of every entry over it.
        setStyleSheet("QComboBox { combobox-popup: 0; }");
    }

    void showPopup() override {
        // An empty list has no row to measure, so the font's height stands in.
        int nRow = count() > 0 ? view()->sizeHintForRow(0) : fontMetrics().height();
        // Must be set before the base class opens the list. With a total of 100, a box of 22 and
        // rows of 16, 78 / 16 gives 4 visible rows; at least one is kept.
        setMaxVisibleItems(std::max(1, (nTotalHeight - height()) / std::max(nRow, 1)));
        QComboBox::showPopup();
    }

private:
    int nTotalHeight;
};

// The Qt window behind a zDialogFrame: it turns keys and the close button into commands and hands
// painting to the frame. It holds no dialog state of its own.
class zDialogWidget : public QWidget {
public:
    // A window of its own that the window manager keeps above pOwnerWindow
    // (WM_TRANSIENT_FOR from the first mapping on).
    zDialogWidget(zDialogFrame* pOwner, QWidget* pOwnerWindow)
        : QWidget(pOwnerWindow, Qt::Dialog), pDialog(pOwner) {}

    // Set to null by the frame's destructor; the event handlers test it because the widget can
    // still receive events after that.
    zDialogFrame* pDialog;

protected:
    void keyPressEvent(QKeyEvent* pEv) override {
        if (!pDialog) return QWidget::keyPressEvent(pEv);
        if (pEv->key() == Qt::Key_Escape) {
            pDialog->SendCommand(IDCANCEL);
            return;
        }
        if (pEv->key() == Qt::Key_Return || pEv->key() == Qt::Key_Enter) {
            // The focused push button, else the OK command.
            QWidget* pFocus = focusWidget();
            // OK stays the answer when the focus is not on a push button or the button's id is
            // missing or negative.
            uint32_t nId = IDOK;
            if (auto* pButton = qobject_cast<QPushButton*>(pFocus)) {
                QVariant v = pButton->property("zControlId");
                if (v.isValid() && v.toInt() >= 0) nId = uint32_t(v.toInt());
            }
            pDialog->SendCommand(nId);
            return;
        }
        QWidget::keyPressEvent(pEv);
    }
    void closeEvent(QCloseEvent* pEv) override {
        // Ignoring the event keeps Qt from closing the window itself; whether it goes away is up
        // to the handling of the cancel command.
        pEv->ignore();
        if (pDialog) pDialog->SendCommand(IDCANCEL);  // the close button is Escape
    }
    void paintEvent(QPaintEvent*) override {
        if (!pDialog) return;
        QPainter painter(this);
        zDC dc(painter);
        pDialog->Paint(dc);
    }
};

struct zDialogFrame::Impl {
    zDialogWidget* pWidget = nullptr;
    zFont* pFont = nullptr;
    // Pixels for 4 horizontal and 8 vertical dialog units; the constructor replaces both with the
    // measures of the dialog's font.
    int nBaseX = 4, nBaseY = 8;
    // Holds the controls by id for ControlWidget; items with id -1 are not entered.
    std::map<int, QWidget*> aControls;
    // Set only while RunModal is in its event loop, and points to a local variable there.
    QEventLoop* pLoop = nullptr;
};

// Builds the window first, then the font and base units, then the controls in template order. The
// order matters: the pixel conversions need the base units, and both tab order and label buddies
// follow the sequence of the items.
zDialogFrame::zDialogFrame(zWindow* pParent, const zDialogTemplate& t)
    : zWindow(pParent), p(new Impl) {
    QWidget* pOwnerWindow = pParent && pParent->Widget() ? pParent->Widget()->window() : nullptr;
    p->pWidget = new zDialogWidget(this, pOwnerWindow);
    AttachWidget(p->pWidget);
    zDialogWidget* w = p->pWidget;
    // A title, and with a system menu the close button; never minimise or
    // maximise buttons. Modal from its first mapping; above a topmost owner.
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (t.dwStyle & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (OwnerStaysOnTop(pOwnerWindow)) f |= Qt::WindowStaysOnTopHint;
    w->setWindowFlags(f);
    // With an owner, only that window and its own parents are blocked by Qt; without one, the
    // whole application is.
    w->setWindowModality(pOwnerWindow ? Qt::WindowModal : Qt::ApplicationModal);
    p->pFont = new zFont(t.szFont ? t.szFont : "System", t.nFontSize);
    w->setFont(p->pFont->Font());
    // With a font averaging 6 pixels wide and 13 high, 50 units across become 75 pixels and 14
    // units down become 23 (22.75 rounded).
    p->nBaseX = p->pFont->AverageCharWidth();
    p->nBaseY = p->pFont->CharHeight();
    SetTitle(t.szCaption);

    QWidget* pPrev = nullptr;
    QList<QLabel*> aPendingBuddy;
    for (const zDialogItem& item : t.aItems) {
        QString strText = zAnsiText::ToUnicode(item.szText ? item.szText : "");
        QRect r(UnitsToPixelsX(item.x), UnitsToPixelsY(item.y), UnitsToPixelsX(item.cx),
                UnitsToPixelsY(item.cy));
        QWidget* c = nullptr;
        switch (item.eKind) {
            case zControlKind::PushButton:
            case zControlKind::DefPushButton: {
                auto* b = new QPushButton(strText, w);
                // Without autoDefault, Enter on a focused button that is not the default goes on
                // to the dialog's keyPressEvent, which sends that button's id.
                b->setAutoDefault(false);
                b->setDefault(item.eKind == zControlKind::DefPushButton);
                int nId = item.nId;
                QObject::connect(b, &QPushButton::clicked, w,
                                 [this, nId] { SendCommand(uint32_t(nId)); });
                c = b;
                break;
            }
            case zControlKind::AutoCheckBox:
            case zControlKind::RadioButton: {
                QAbstractButton* b = item.eKind == zControlKind::AutoCheckBox
                                         ? static_cast<QAbstractButton*>(new QCheckBox(strText, w))
                                         : new QRadioButton(strText, w);
                int nId = item.nId;
                // BN_CLICKED reaches the command event, as from a push button.
                QObject::connect(b, &QAbstractButton::clicked, w, [this, nId] {
                    // Buttons with a negative id, such as -1, send no command.
                    if (nId >= 0) SendCommand(uint32_t(nId));
                });
                c = b;
                break;
            }
            case zControlKind::Edit: {
                // Only ES_AUTOHSCROLL gives an edit that scrolls; the others stop at their visible
                // width.
                QLineEdit* e =
                    (item.dwStyle & ES_AUTOHSCROLL) ? new QLineEdit(w) : new zFitLineEdit(w);
                e->setFrame(true);
                if (item.dwStyle & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
                e->setText(strText);
                c = e;
                break;
            }
            case zControlKind::StaticText: {
                auto* l = new zStaticLabel(w);
                l->setWordWrap(true);
                l->setAlignment(
                    ((item.dwStyle & 0x3) == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                    Qt::AlignTop);
                l->setProperty("zRawText", strText);
                // No buddy is known yet, so the '&' signs are dropped for now; the raw text kept
                // above lets them come back when a buddy is found.
                l->setText(LabelText(strText, false));
                aPendingBuddy.append(l);
                c = l;
                break;
            }
            case zControlKind::BlackFrame: {
                auto* frame = new QFrame(w);
                frame->setFrameStyle(QFrame::Box | QFrame::Plain);
                frame->setLineWidth(1);
                QPalette pal = frame->palette();
                pal.setColor(QPalette::WindowText, Qt::black);
                frame->setPalette(pal);
                // Puts the frame behind its siblings; one listed after the controls it surrounds
                // would otherwise lie over them and take their mouse clicks.
                frame->lower();
                c = frame;
                break;
            }
            case zControlKind::ListBox: {
                c = zListBox::NewListWidget(w, item.dwStyle);
                break;
            }
            case zControlKind::DropDownList: {
                // Takes the full template height before r is cut down to the closed box; the
                // difference is the room for the open list.
                auto* cb = new zDropDownList(w, r.height());
                cb->setEditable(false);
                // The template's height includes the open list.
                r.setHeight(cb->sizeHint().height());
                c = cb;
                break;
            }
        }
        c->setGeometry(r);
        c->setProperty("zControlId", item.nId);
        c->setProperty("zStyle", uint(item.dwStyle));
        if (item.dwStyle & WS_DISABLED) c->setEnabled(false);
        // If two items share an id, the later one is found by lookups.
        if (item.nId != -1) p->aControls[item.nId] = c;
        // A label's mnemonic moves the focus to the next control that takes it.
        if (c->focusPolicy() != Qt::NoFocus) {
            for (QLabel* l : aPendingBuddy) {
                QString strRaw = l->property("zRawText").toString();
                // Labels without '&' get no buddy and keep their text as it is.
                if (strRaw.contains('&')) {
                    l->setBuddy(c);
                    l->setText(LabelText(strRaw, true));
                }
            }
            // Cleared even when no label was linked, so a label can only belong to the first
            // focusable control after it, never to one further on.
            aPendingBuddy.clear();
            // Chains each focusable control to the one before, making Tab follow the template.
            if (pPrev) QWidget::setTabOrder(pPrev, c);
            pPrev = c;
        }
    }
    // The template's size is applied to the client area, without the title bar, and the user
    // cannot resize it.
    w->setFixedSize(UnitsToPixelsX(t.cx), UnitsToPixelsY(t.cy));
    w->move(UnitsToPixelsX(t.x), UnitsToPixelsY(t.y));
}

zDialogFrame::~zDialogFrame() {
    if (p->pLoop) p->pLoop->exit(0);
    // Cuts the link from the widget, so that key, close and paint events arriving later no longer
    // reach this object.
    p->pWidget->pDialog = nullptr;
    delete p->pFont;
    delete p;
}

int zDialogFrame::UnitsToPixelsX(int n) const {
    return MulDivRounded(n, p->nBaseX, 4);
}
int zDialogFrame::UnitsToPixelsY(int n) const {
    return MulDivRounded(n, p->nBaseY, 8);
}

QWidget* zDialogFrame::ControlWidget(int nId) const {
    // An id not in the template gives null, which leaves a control object bound to it without a
    // widget.
    auto it = p->aControls.find(nId);
    return it == p->aControls.end() ? nullptr : it->second;
}

int zDialogFrame::Command(uint32_t nId) {
    // OK and Cancel close the dialog with their own id as the result; other ids return 0 as not
    // handled.
    if (nId == IDOK || nId == IDCANCEL) {
        EndDialog(int(nId));
        return 1;
    }
    return 0;
}

int zDialogFrame::Paint(zDC&) {
    return 0;
}

void zDialogFrame::MarkMessageWindow(const char* szText) {
    // Used by RunModal: in print mode, the title and this text go to stderr instead of a window
    // opening.
    bMessageWindow = 1;
    strMessageText = szText ? szText : "";
}

void zDialogFrame::EndDialog(int nDialogResult) {
    // The result and the flag are stored before the loop is told to exit, so the call also works
    // with no loop running: the next RunModal then returns this result at once.
    nResult = nDialogResult;
    bEnded = 1;
    p->pWidget->hide();
    if (p->pLoop) p->pLoop->exit(0);
}

// Shows the dialog, blocks in a local event loop until EndDialog, then gives back the owners'
// enabled state and the focus. The returned value is the one EndDialog stored.
int zDialogFrame::RunModal() {
    if (bMessageWindow && zMessageBox::PrintMode()) {
        std::string strTitle = GetTitle();
        PrintMessageBox(stderr, strTitle.c_str(), strMessageText.c_str());
        SendCommand(IDOK);
        // The command may have ended the dialog with a result of its own, which is kept. Either
        // way bEnded is now set, so the next block returns without showing a window.
        if (!bEnded) EndDialog(IDOK);
    }
    if (bEnded) {
        // Cleared so that the same object can be run again.
        bEnded = 0;
        return nResult;
    }

    // Owners: the parent's window and the application's main window.
    QPointer<QWidget> pFocusBefore = QApplication::focusWidget();
    // Guarded pointers, as an owner may be destroyed while the dialog runs; it is then skipped at
    // the end.
    QList<QPointer<QWidget>> aDisabled;
    auto disable = [&aDisabled](QWidget* pOwner) {
        // Only windows that are enabled now are disabled and noted. A nested dialog thus leaves
        // alone an owner that an outer dialog disabled, and a parent that is also the main window
        // is handled once.
        if (pOwner && IsTopLevelEnabled(pOwner)) {
            EnableTopLevel(pOwner, 0);
            aDisabled.append(pOwner);
        }
    };
    QWidget* pParentWidget =
        GetParent() && GetParent()->Widget() ? GetParent()->Widget()->window() : nullptr;
    disable(pParentWidget);
    if (zApp* pApp = zApp::Instance(); pApp && pApp->GetMainWindow())
        disable(pApp->GetMainWindow()->Widget());

    zDialogWidget* w = p->pWidget;
    if (!w->isVisible()) w->show();
    w->raise();
    w->activateWindow();
    // A focus already chosen is kept; otherwise the first enabled child that accepts Tab gets it.
    if (!w->focusWidget()) {
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus && c->isEnabled()) {
                c->setFocus(Qt::TabFocusReason);
                break;
            }
    }

    QEventLoop loop;
    p->pLoop = &loop;
    bRunning = 1;
    // Showing or focusing above may already have ended the dialog. Exit has no effect on a loop
    // not yet started, so exec would then wait for an end that has already come.
    if (!bEnded) loop.exec();
    bRunning = 0;
    // The loop is local to this call, so the pointer must not be left behind.
    p->pLoop = nullptr;
    bEnded = 0;

    // Owners are enabled before the focus goes back, since a disabled window cannot take it.
    for (QPointer<QWidget>& pOwner : aDisabled)
        if (pOwner) EnableTopLevel(pOwner, 1);
    // Null when nothing had the focus before or that widget has since been destroyed; the main
    // window is used instead.
    if (pFocusBefore) {
        pFocusBefore->window()->activateWindow();
        pFocusBefore->setFocus(Qt::OtherFocusReason);
    } else if (zApp* pApp = zApp::Instance(); pApp && pApp->GetMainWindow()) {
        pApp->GetMainWindow()->SetFocus();
    }
    return nResult;
}

void zDialogFrame::CenterWindow() {
    zRect rcParent;
    // Without a parent that has a window rectangle, the dialog is centred on the screen.
    if (!GetParent() || !GetParent()->GetWindowRect(rcParent)) {
        QtScreenMetrics metrics;
        rcParent = zRect::FromSize(0, 0, metrics.GetSystemMetrics(SM_CXSCREEN),
                                   metrics.GetSystemMetrics(SM_CYSCREEN));
    }
    zRect rc;
    if (!GetWindowRect(rc)) rc = zRect::FromSize(0, 0, p->pWidget->width(), p->pWidget->height());
    // The absolute value keeps a dialog larger than its parent from starting left of it: with the
    // parent at 100 and 200 wide, a dialog of 300 goes to 100 + 50 = 150. The same holds for the
    // top edge.
    int x = rcParent.left + std::abs(rcParent.Width() - rc.Width()) / 2;
    int y = rcParent.top + std::abs(rcParent.Height() - rc.Height()) / 2;
    p->pWidget->move(x, y);
    p->pWidget->raise();
}
