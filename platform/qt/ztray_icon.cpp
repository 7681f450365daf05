// SPDX-License-Identifier: GPL-3.0-or-later
// The notification-area icon over QSystemTrayIcon.
#include "platform/qt/ztray_icon.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zicon.h"

zTrayIcon::zTrayIcon()
    : pMenu_(std::make_unique<QMenu>()), pTray_(std::make_unique<QSystemTrayIcon>()) {
    pTray_->setContextMenu(pMenu_.get());
    QObject::connect(pTray_.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && fActivate_) fActivate_();
                     });
}

zTrayIcon::~zTrayIcon() {
    pTray_->hide();
    pTray_->setContextMenu(nullptr);
}

bool zTrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void zTrayIcon::Show(bool bShow) {
    pTray_->setVisible(bShow);
}

void zTrayIcon::SetIcon(const zIcon* pIcon) {
    if (pIcon != nullptr && pIcon->bValid) pTray_->setIcon(pIcon->Icon());
}

void zTrayIcon::SetToolTip(const std::string& strAnsi) {
    pTray_->setToolTip(zAnsiText::ToUnicode(strAnsi));
}

void zTrayIcon::SetTitle(const std::string& strAnsi) {
    QCoreApplication::setApplicationName(zAnsiText::ToUnicode(strAnsi));
}

void zTrayIcon::SetMenu(const std::vector<Item>& aItems) {
    pMenu_->clear();
    for (const Item& item : aItems) {
        if (item.strText.empty()) {
            pMenu_->addSeparator();
            continue;
        }
        QAction* pAction = pMenu_->addAction(zAnsiText::ToUnicode(item.strText));
        // The handler runs after the menu closed: it may open a dialog or
        // replace this very menu.
        auto fHandler = item.fHandler;
        QObject::connect(
            pAction, &QAction::triggered, pMenu_.get(),
            [fHandler] {
                if (fHandler) fHandler();
            },
            Qt::QueuedConnection);
    }
}

void zTrayIcon::SetActivateHandler(std::function<void()> fHandler) {
    fActivate_ = std::move(fHandler);
}

std::vector<std::string> zTrayIcon::MenuTexts() const {
    std::vector<std::string> a;
    for (QAction* pAction : pMenu_->actions())
        a.push_back(pAction->isSeparator() ? std::string()
                                           : zAnsiText::FromUnicode(pAction->text()));
    return a;
}
