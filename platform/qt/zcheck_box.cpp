// SPDX-License-Identifier: GPL-3.0-or-later
// Check boxes and radio buttons.
#include "platform/qt/zcheck_box.h"

#include <QAbstractButton>

// Drives the bound check box or radio button; with no such widget the calls do nothing and the
// state reads 0. Setting the state here emits no clicked signal, while Click does.
void zCheckBox::Check(int bChecked) {
    if (auto* b = qobject_cast<QAbstractButton*>(Widget())) b->setChecked(bChecked != 0);
}

int zCheckBox::IsChecked() const {
    auto* b = qobject_cast<QAbstractButton*>(Widget());
    return b && b->isChecked() ? 1 : 0;
}

void zCheckBox::Click() {
    if (auto* b = qobject_cast<QAbstractButton*>(Widget())) b->click();
}
