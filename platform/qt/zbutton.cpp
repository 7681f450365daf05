// SPDX-License-Identifier: GPL-3.0-or-later
// Push buttons.
#include "platform/qt/zbutton.h"

#include <QAbstractButton>

// Uses Qt's own click, which a disabled or unbound button ignores.
void zButton::Click() {
    if (auto* b = qobject_cast<QAbstractButton*>(Widget())) b->click();
}
