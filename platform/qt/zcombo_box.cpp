// SPDX-License-Identifier: GPL-3.0-or-later
// Drop-down list combo boxes.
#include "platform/qt/zcombo_box.h"

#include <QComboBox>
#include <QStandardItemModel>

#include "platform/qt/zansi_text.h"

// Works on the QComboBox bound by id and looks it up again on each call, so a missing or different
// widget yields -1, 0 or an empty string. Entries are addressed by their index in the list, and
// greying is kept in the combo's item model.
int zComboBox::AddString(const char* szEntry) {
    auto* c = qobject_cast<QComboBox*>(Widget());
    if (!c) return -1;
    // Qt selects the first entry added to an empty list by itself. With signals blocked, neither
    // that nor the reset to -1 below reaches a listener.
    bool bBlocked = c->blockSignals(true);
    c->addItem(zAnsiText::ToUnicode(szEntry ? szEntry : ""));
    // A new list starts without a selection, as CB_ADDSTRING leaves it.
    if (c->count() == 1) c->setCurrentIndex(-1);
    c->blockSignals(bBlocked);
    return c->count() - 1;
}

void zComboBox::ResetContent() {
    if (auto* c = qobject_cast<QComboBox*>(Widget())) c->clear();
}

int zComboBox::GetCount() const {
    auto* c = qobject_cast<QComboBox*>(Widget());
    return c ? c->count() : 0;
}

std::string zComboBox::GetString(int nIndex) const {
    auto* c = qobject_cast<QComboBox*>(Widget());
    if (!c || nIndex < 0 || nIndex >= c->count()) return std::string();
    return zAnsiText::FromUnicode(c->itemText(nIndex));
}

int zComboBox::GetCurSel() const {
    auto* c = qobject_cast<QComboBox*>(Widget());
    return c ? c->currentIndex() : -1;
}

void zComboBox::SetCurSel(int nIndex) {
    auto* c = qobject_cast<QComboBox*>(Widget());
    if (!c) return;
    // An index out of range clears the selection instead of being ignored.
    c->setCurrentIndex(nIndex >= 0 && nIndex < c->count() ? nIndex : -1);
}

void zComboBox::EnableEntry(int nIndex, int bEnable) {
    auto* c = qobject_cast<QComboBox*>(Widget());
    auto* m = c ? qobject_cast<QStandardItemModel*>(c->model()) : nullptr;
    // item() gives null for an index out of range, so such a call changes nothing.
    if (QStandardItem* item = m ? m->item(nIndex) : nullptr) item->setEnabled(bEnable != 0);
}

int zComboBox::IsEntryEnabled(int nIndex) const {
    auto* c = qobject_cast<QComboBox*>(Widget());
    auto* m = c ? qobject_cast<QStandardItemModel*>(c->model()) : nullptr;
    QStandardItem* item = m ? m->item(nIndex) : nullptr;
    return item != nullptr && item->isEnabled();
}

void zComboBox::SetSelChangeHandler(std::function<void()> fn) {
    auto* c = qobject_cast<QComboBox*>(Widget());
    if (!c) return;
    // Drops the earlier receivers first, so a second call replaces the handler instead of adding
    // one.
    QObject::disconnect(c, &QComboBox::activated, nullptr, nullptr);
    // activated comes from the user's choice, even of the entry already selected, and not from
    // SetCurSel.
    if (fn) QObject::connect(c, &QComboBox::activated, c, [fn](int) { fn(); });
}
