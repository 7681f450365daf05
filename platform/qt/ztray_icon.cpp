// SPDX-License-Identifier: GPL-3.0-or-later
// The notification-area icon over QSystemTrayIcon.
#include "platform/qt/ztray_icon.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zicon.h"

// Joins a QSystemTrayIcon to one context menu that lives as long as the icon does. Callers push
// state in: picture, texts, menu items and an activation handler, all of which can be replaced
// while the icon shows. Clicks come back through Qt signals and end in the stored handlers. Texts
// are converted from the program's ANSI strings on the way in and back again when the menu is
// read.
zTrayIcon::zTrayIcon()
    : pMenu(std::make_unique<QMenu>()), pTray(std::make_unique<QSystemTrayIcon>()) {
    pTray->setContextMenu(pMenu.get());
    QObject::connect(pTray.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && fActivate) fActivate();
                     });
}

// The tray lets go of the menu before the members are destroyed; pTray, declared after pMenu, then
// goes first.
zTrayIcon::~zTrayIcon() {
    pTray->hide();
    pTray->setContextMenu(nullptr);
}

bool zTrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void zTrayIcon::Show(bool bShow) {
    pTray->setVisible(bShow);
}

void zTrayIcon::SetIcon(const zIcon* pIcon) {
    // A null or invalid icon leaves the previous picture in place.
    if (pIcon != nullptr && pIcon->bValid) pTray->setIcon(pIcon->Icon());
}

void zTrayIcon::SetToolTip(const std::string& strAnsi) {
    pTray->setToolTip(zAnsiText::ToUnicode(strAnsi));
}

void zTrayIcon::SetTitle(const std::string& strAnsi) {
    QCoreApplication::setApplicationName(zAnsiText::ToUnicode(strAnsi));
}

void zTrayIcon::SetMenu(const std::vector<Item>& aItems) {
    pMenu->clear();
    for (const Item& item : aItems) {
        if (item.strText.empty()) {
            pMenu->addSeparator();
            continue;
        }
        QAction* pAction = pMenu->addAction(zAnsiText::ToUnicode(item.strText));
        // The handler runs after the menu closed: it may open a dialog or
        // replace this very menu.
        auto fHandler = item.fHandler;
        QObject::connect(
            pAction, &QAction::triggered, pMenu.get(),
            [fHandler] {
                if (fHandler) fHandler();
            },
            Qt::QueuedConnection);
    }
}

void zTrayIcon::SetActivateHandler(std::function<void()> fHandler) {
    fActivate = std::move(fHandler);
}

std::vector<std::string> zTrayIcon::MenuTexts() const {
    std::vector<std::string> a;
    // Separators come back as empty strings, the same form SetMenu takes them in.
    for (QAction* pAction : pMenu->actions())
        a.push_back(pAction->isSeparator() ? std::string()
                                           : zAnsiText::FromUnicode(pAction->text()));
    return a;
}
