// SPDX-License-Identifier: GPL-3.0-or-later
// List boxes over QListWidget. Notifications come from the user's actions:
// what the program does itself is marked and reports nothing.
#include "platform/qt/zlist_box.h"

#include <QListWidget>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/api/win_constants.h"
#include "platform/qt/zansi_text.h"

namespace {

// Wraps a QListWidget and passes selection changes and double clicks to handlers kept by
// notification code. Qt signals a changed selection whoever caused it, so the methods that change
// the list for the program hold this guard: it sets bProgrammatic and puts the former value back
// at the end of the scope, which lets guards nest. UserSelect and UserDoubleClick go without it
// and so take the path of a real click, from the signal through Notify to the handler. Where the
// widget is no QListWidget, the methods do nothing or return an error or empty value.
class Programmatic {
public:
    explicit Programmatic(int& r) : rFlag(r), nOld(r) { rFlag = 1; }
    ~Programmatic() { rFlag = nOld; }

private:
    int& rFlag;
    int nOld;
};

}  // namespace

QListWidget* zListBox::NewListWidget(QWidget* pParent, uint32_t dwStyle) {
    auto* l = new QListWidget(pParent);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy((dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
    l->setFrameShape((dwStyle & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    // Every line is one line of text in the list's one font: the lines are
    // of one size, so the list never measures each line's text to lay out
    // (with 10,000 lines that made every selection cost a relayout of all).
    l->setUniformItemSizes(true);
    // A line longer than the list is cut at its edge, not shortened with
    // "...": what fits stays readable.
    l->setTextElideMode(Qt::ElideNone);
    return l;
}

zListBox::zListBox(zDialogFrame* pDialog, int nControlId) : zControl(pDialog, nControlId) {
    Connect();
}

zListBox::zListBox(zWindow* pParent, int nControlId, const zRect& rc, uint32_t dwStyle)
    : zControl(pParent, nControlId, NewListWidget(nullptr, dwStyle)) {
    QWidget* l = Widget();
    // Notify reads the style back from this property; without LBS_NOTIFY in it no handler is
    // called.
    l->setProperty("zStyle", uint(dwStyle));
    l->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    l->show();
    Connect();
}

zListBox::~zListBox() {
    // Deleting the context object ends the connections made with it, so a widget that outlives
    // this wrapper cannot call into it.
    delete pContext;
}

// The style draws an item's text inside its rectangle by the focus frame's
// margin and one pixel more on each side.
static int ItemTextMargin(const QListWidget* l) {
    return l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1;
}

int zListBox::TextLeft() const {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return 0;
    // With the list at x 10, a frame of 1 and a focus margin of 2, the text starts at 10 + 1 + 3 =
    // 14.
    return l->x() + l->frameWidth() + ItemTextMargin(l);
}

int zListBox::TextRoom() const {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return 0;
    int nBar = 0;
    // The bar's width is taken off even while the bar is hidden, so the room stays the same when
    // the list grows long enough to need it.
    if (l->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        nBar = l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l);
    // A width of 200 with a frame of 1, a bar of 16 and a text margin of 3 leaves 200 - 2 - 16 - 6
    // = 176; a very narrow list gives 0, not a negative room.
    return std::max(l->width() - 2 * l->frameWidth() - nBar - 2 * ItemTextMargin(l), 0);
}

void zListBox::Connect() {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return;
    pContext = new QObject;
    // The signal is handled at once, inside the call that changed the selection, so the flag still
    // tells who caused it.
    QObject::connect(l, &QListWidget::itemSelectionChanged, pContext, [this] {
        if (!bProgrammatic) Notify(LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, pContext,
                     [this](QListWidgetItem*) { Notify(LBN_DBLCLK); });
}

void zListBox::Notify(int nCode) {
    QWidget* w = Widget();
    if (!w || !(w->property("zStyle").toUInt() & LBS_NOTIFY)) return;
    auto it = aHandlers.find(nCode);
    if (it == aHandlers.end() || !it->second) return;
    auto fn = it->second;  // the handler may remove itself
    fn();
}

void zListBox::SetNotifyHandler(int nCode, std::function<void()> fnHandler) {
    // An empty function removes the handler for this code.
    if (fnHandler)
        aHandlers[nCode] = std::move(fnHandler);
    else
        aHandlers.erase(nCode);
}

void zListBox::Echo(const char* szLine) {
    if (!bEchoLines) return;
    const char* szEcho = std::getenv("RUFWACHT_ECHO");
    // Only the exact value "1" turns the echo on.
    if (!szEcho || std::strcmp(szEcho, "1") != 0) return;
    std::string s = zAnsiText::ToUtf8(szLine ? szLine : "");
    std::fprintf(stdout, "%s\n", s.c_str());
    // Flushed line by line, since output to a pipe or file is otherwise held back in the buffer.
    std::fflush(stdout);
}

int zListBox::AddString(const char* szLine) {
    return InsertString(-1, szLine);
}

int zListBox::InsertString(int nIndex, const char* szLine) {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return LB_ERR;
    Programmatic guard(bProgrammatic);
    // An index out of range appends: in a list of three lines both -1 and 7 become 3, which is
    // also the value returned.
    if (nIndex < 0 || nIndex > l->count()) nIndex = l->count();
    l->insertItem(nIndex, zAnsiText::ToUnicode(szLine ? szLine : ""));
    Echo(szLine);
    return nIndex;
}

int zListBox::DeleteString(int nIndex) {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l || nIndex < 0 || nIndex >= l->count()) return LB_ERR;
    Programmatic guard(bProgrammatic);
    // takeItem gives up the list's ownership of the item, so it is deleted here. Removing the
    // selected line can move the selection, which the guard keeps from being reported.
    delete l->takeItem(nIndex);
    // The number of lines left, not an index: deleting one of three returns 2.
    return l->count();
}

void zListBox::ResetContent() {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return;
    Programmatic guard(bProgrammatic);
    l->clear();
}

int zListBox::GetCount() const {
    auto* l = qobject_cast<QListWidget*>(Widget());
    return l ? l->count() : 0;
}

std::string zListBox::GetString(int nIndex) const {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l || nIndex < 0 || nIndex >= l->count()) return std::string();
    return zAnsiText::FromUnicode(l->item(nIndex)->text());
}

int zListBox::GetCurSel() const {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return LB_ERR;
    // The selection is asked, not the current row: after clearSelection Qt still keeps a current
    // row, which would pass for a selected line.
    QList<QListWidgetItem*> a = l->selectedItems();
    return a.isEmpty() ? LB_ERR : l->row(a.first());
}

void zListBox::SetCurSel(int nIndex) {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l) return;
    Programmatic guard(bProgrammatic);
    // An index out of range, such as -1, removes the selection.
    if (nIndex < 0 || nIndex >= l->count()) {
        l->clearSelection();
        return;
    }
    l->setCurrentRow(nIndex, QItemSelectionModel::ClearAndSelect);
    l->scrollToItem(l->item(nIndex));
}

void zListBox::UserSelect(int nIndex) {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l || nIndex < 0 || nIndex >= l->count()) return;
    // No guard here, so the handler for LBN_SELCHANGE runs; choosing the line that is already
    // selected changes nothing and reports nothing.
    l->setCurrentRow(nIndex, QItemSelectionModel::ClearAndSelect);
}

void zListBox::UserDoubleClick(int nIndex) {
    auto* l = qobject_cast<QListWidget*>(Widget());
    if (!l || nIndex < 0 || nIndex >= l->count()) return;
    // Selecting first gives the order of a real double click: LBN_SELCHANGE if the line was not
    // selected yet, then LBN_DBLCLK.
    UserSelect(nIndex);
    emit l->itemDoubleClicked(l->item(nIndex));
}
