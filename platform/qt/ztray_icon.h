// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon in the desktop's notification area (a
// StatusNotifierItem where a tray host runs; nothing where none does): its
// picture, its tooltip and its menu of plain items, each with a handler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QSystemTrayIcon;
class zIcon;

class zTrayIcon {
public:
    struct Item {
        std::string strText;  // Windows-1252; empty = a separator
        std::function<void()> fHandler;
    };

    zTrayIcon();
    ~zTrayIcon();
    zTrayIcon(const zTrayIcon&) = delete;
    zTrayIcon& operator=(const zTrayIcon&) = delete;

    // Whether the desktop offers a notification area now.
    static bool Available();

    void Show(bool bShow);
    void SetIcon(const zIcon* pIcon);
    void SetToolTip(const std::string& strAnsi);
    // The item's title, which a panel lists the item by. The desktop's
    // tray item takes it from the application's name: that is set, and
    // windows mapped before keep the window class they have.
    void SetTitle(const std::string& strAnsi);
    // Replaces the whole menu.
    void SetMenu(const std::vector<Item>& aItems);
    // An activation (a click on the icon) runs fHandler.
    void SetActivateHandler(std::function<void()> fHandler);
    // The menu's texts as shown, for the window's own checks.
    std::vector<std::string> MenuTexts() const;

private:
    std::unique_ptr<QMenu> pMenu;
    std::unique_ptr<QSystemTrayIcon> pTray;
    std::function<void()> fActivate;
};
