// SPDX-License-Identifier: GPL-3.0-or-later
// Menus over QMenu and the frame's QMenuBar; a chosen item sends WM_COMMAND
// to the frame, opening the menu sends WM_INITMENU.
#include "platform/qt/zmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/api/win_constants.h"
#include "platform/qt/zansi_text.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zmenu_bar_style.h"

// Keeps a list of entries beside a QMenu, each entry tying a command id or a submenu to its
// QAction. Lookups by command run through Find, which descends into popups, so callers can address
// an item from the top menu. AttachTo hands the frame to the menu and its direct popups and fills
// the bar; from then on a triggered item sends WM_COMMAND to that frame.
zMenu::zMenu() : pQMenu(new QMenu) {}

zMenu::~zMenu() {
    // A bar menu that goes first leaves its frame without a menu.
    if (pFrame && pFrame->GetMenu() == this) pFrame->SetMenu(nullptr);
    // Popups belong to this menu and go first; each deletes its own QMenu, which has no Qt parent
    // here.
    for (Entry& e : aEntries)
        if (e.nKind == 2) delete e.pPopup;
    delete pQMenu;
}

void zMenu::AppendItem(uint32_t nCommand, const char* szText, int bGrayed, int bChecked) {
    QAction* a = pQMenu->addAction(zAnsiText::ToUnicode(szText));
    SetCheckMark(a, bChecked);
    a->setEnabled(!bGrayed);
    // Qt toggles a checkable action before it emits triggered, so a click would clear the mark.
    // Only checked items are checkable, hence true restores the state the program set.
    QObject::connect(a, &QAction::triggered, pQMenu, [this, nCommand, a] {
        // A check mark is the program's to set, not the click's.
        if (a->isCheckable()) a->setChecked(true);
        if (pFrame && !pFrame->IsDestroyed()) pFrame->SendMessage(WM_COMMAND, nCommand, 0);
    });
    aEntries.push_back({0, nCommand, a, nullptr, 0});
}

void zMenu::SetCheckMark(QAction* a, int bChecked) {
    // Only a checked item is checkable: an unchecked one shows no empty box.
    a->setCheckable(bChecked != 0);
    a->setChecked(bChecked != 0);
}

void zMenu::AppendSeparator() {
    QAction* a = pQMenu->addSeparator();
    aEntries.push_back({1, 0, a, nullptr, 0});
}

void zMenu::AppendPopup(const char* szText, zMenu* pPopup, int bRight) {
    pPopup->pQMenu->setTitle(zAnsiText::ToUnicode(szText));
    QAction* a = pQMenu->addMenu(pPopup->pQMenu);
    aEntries.push_back({2, 0, a, pPopup, bRight});
}

QAction* zMenu::Find(uint32_t nCommand) const {
    for (const Entry& e : aEntries) {
        // Popup entries store command 0, so the kind is tested too. The search is depth-first in
        // append order, and with duplicate ids the first match wins.
        if (e.nKind == 0 && e.nCommand == nCommand) return e.pAction;
        if (e.nKind == 2)
            if (QAction* a = e.pPopup->Find(nCommand)) return a;
    }
    return nullptr;
}

int zMenu::HasItem(uint32_t nCommand) const {
    return Find(nCommand) ? 1 : 0;
}

void zMenu::CheckItem(uint32_t nCommand, int bChecked) {
    if (QAction* a = Find(nCommand)) SetCheckMark(a, bChecked);
}

int zMenu::IsChecked(uint32_t nCommand) const {
    QAction* a = Find(nCommand);
    return a && a->isChecked() ? 1 : 0;
}

void zMenu::SetStatusText(uint32_t nCommand, const char* szText) {
    QAction* a = Find(nCommand);
    if (!a) return;
    const QString strText = zAnsiText::ToUnicode(szText ? szText : "");
    a->setStatusTip(strText);
    a->setToolTip(strText);
    // A QMenu shows no action tooltips by default, so each menu holding the action must have them
    // switched on.
    for (QObject* pMenu : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(pMenu)) m->setToolTipsVisible(true);
}

void zMenu::EnableItem(uint32_t nCommand, int bEnabled) {
    if (QAction* a = Find(nCommand)) a->setEnabled(bEnabled != 0);
}

int zMenu::IsEnabled(uint32_t nCommand) const {
    QAction* a = Find(nCommand);
    return a && a->isEnabled() ? 1 : 0;
}

int zMenu::Choose(uint32_t nCommand) {
    QAction* a = Find(nCommand);
    if (!a || !a->isEnabled()) return 0;
    // Sent before the trigger, as when a user opens the menu, so the frame's handler runs ahead of
    // the command.
    if (pFrame && !pFrame->IsDestroyed()) pFrame->SendMessage(WM_INITMENU, 0, 0);
    a->trigger();
    return 1;
}

void zMenu::AttachTo(zAppFrame* pNewFrame, QMenuBar* pBar) {
    pFrame = pNewFrame;
    for (Entry& e : aEntries)
        if (e.nKind == 2) e.pPopup->pFrame = pNewFrame;
    // Without a bar only the frame pointers change.
    if (!pBar) return;
    pBar->clear();
    QMenuBar* pRight = nullptr;
    for (Entry& e : aEntries) {
        if (e.nKind == 0) {
            pBar->addAction(e.pAction);
        } else if (e.nKind == 2) {
            QMenu* pPopupMenu = e.pPopup->pQMenu;
            // Attaching again would otherwise stack a second connection and send WM_INITMENU twice
            // per opening.
            QObject::disconnect(pPopupMenu, &QMenu::aboutToShow, nullptr, nullptr);
            QObject::connect(pPopupMenu, &QMenu::aboutToShow, pPopupMenu, [this] {
                if (pFrame && !pFrame->IsDestroyed()) pFrame->SendMessage(WM_INITMENU, 0, 0);
            });
            if (e.bRight) {
                // A popup at the right end of the bar.
                if (!pRight) {
                    // Made at the first right-hand popup and shared by later ones; it takes the
                    // main bar's maximum height.
                    pRight = new QMenuBar(pBar);
                    zMenuBarStyle::Apply(pRight, pBar->maximumHeight());
                    pBar->setCornerWidget(pRight, Qt::TopRightCorner);
                }
                pRight->addMenu(pPopupMenu);
            } else {
                pBar->addMenu(pPopupMenu);
            }
        }
    }
}
