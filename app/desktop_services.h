// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's services of the main window: the [Desktop] switches of
// Rufwacht.ini (the login start, the tray icon, the notifications), the
// icon in the notification area with its tooltip (the last call, the
// line's state) and its menu (the last five calls), the notification of
// each call with its actions, and the call-name dialog that a notification
// or the tray's menu opens.
#pragma once

#include <memory>
#include <string>

#include "monitor/anruf_eintrag.h"
#include "monitor/desktop_settings.h"

class MonitorApp;
class zTrayIcon;

class DesktopServices {
public:
    explicit DesktopServices(MonitorApp& rOwner);
    ~DesktopServices();

    // Reads [Desktop] and applies it.
    void Load();
    // The [Desktop] switches applied: the tray, and the login start.
    void Apply();
    // The tray icon made or removed as [Desktop] Infobereich says, where
    // the desktop has a notification area.
    void SetUpTray();
    // The tray icon gone, so that nothing calls back into the window.
    void RemoveTray();
    // The tray's tooltip and menu after a change of the list.
    void UpdateTray();
    // A tick of the timer: the tray made when a panel came late
    // (every 400th cycle), the tooltip following the line's state.
    void TrayTick(bool bCycleEnd);
    // The notification of the call just recorded.
    void Notify(uint16_t bAbweisen);
    // The call-name dialog for a call that a notification or the tray's
    // menu holds; while a dialog of the window is open, the window is only
    // restored.
    void EnterCallerName(const AnrufEintrag& rCall);
    // The dialog "Desktop" (command 385).
    int Edit();
    // The icon in the notification area, or null where none is shown.
    zTrayIcon* Tray() const { return pTray.get(); }

private:
    // The line's state as the tooltip names it.
    std::string TrayLineText() const;

    MonitorApp& rWindow;
    DesktopSettings desktop;           // [Desktop] of Rufwacht.ini
    std::unique_ptr<zTrayIcon> pTray;  // the notification area's icon
    std::string strLastCall;           // the tooltip's last call
    std::string strTrayLine;           // the line state the tooltip shows
    // Held while the window lives: a notification's action that comes
    // later finds it gone and does nothing.
    std::shared_ptr<int> pAlive = std::make_shared<int>(1);
};
