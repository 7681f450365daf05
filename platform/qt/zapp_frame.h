// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's top-level frame window with a menu bar. Window messages reach
// the message hook Nachricht with the Windows numbers (WM_CLOSE, WM_MOVE,
// WM_SYSCOMMAND with SC_MINIMIZE / SC_RESTORE / SC_CLOSE, WM_INITMENU,
// WM_COMMAND, ...); what it does not take goes on to the default processing,
// which hands WM_COMMAND to the command hook Kommando. Menu items,
// accelerators and posted WM_COMMAND reach Kommando; control notifications
// never do (they go to the control's own handler).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/api/window_message_sink.h"
#include "platform/qt/zwindow.h"

class zMenu;
class zIcon;
class zPane;
class zTrayIcon;
class WindowRegistry;

// Marks a frame's menu bar that is held back until the frame's first map;
// it counts for the client area as if shown.
inline constexpr char kDeferredBarProperty[] = "zDeferredBar";

class zAppFrame : public zWindow, public WindowMessageSink {
public:
    // The outer rectangle rc, the window style (WS_CAPTION | WS_SYSMENU |
    // WS_MINIMIZEBOX: no maximise box, no sizing border) and the title. The
    // frame is created hidden. The first frame is the application's main
    // window: destroying it ends the message loop.
    zAppFrame(zWindow* pParent, const zRect& rc, uint32_t dwStyle, const char* szTitle);
    ~zAppFrame() override;

    // The menu bar (not owned; null removes it).
    void SetMenu(zMenu* pMenu);
    zMenu* GetMenu() const { return pMenu; }
    // Redraws the menu bar after items changed (DrawMenuBar).
    void DrawMenuBar();
    // The handler of WM_INITMENU, run when the menu opens; null removes it.
    void SetInitMenuHandler(std::function<int()> fnHandler);

    // The window icon (task bar, minimised window); not owned.
    void SetIcon(zIcon* pIcon);

    // Where the platform cannot minimise a window for the program (Wayland),
    // the tray item pTray (not owned; null: none) is the window's icon: a
    // minimise hides the window, a restore shows it again, and IsIconic and
    // IsVisible answer as for a minimised window (an icon hidden with SW_HIDE
    // is iconic and invisible). Taking the tray away shows an icon as a
    // normal window again. Elsewhere minimising stays the platform's.
    void SetIconTray(zTrayIcon* pTray);
    int IconIsTray() const;
    // Whether the platform minimises windows into icons of its own (X11
    // does, Wayland does not).
    static int HasPlatformIcons();

    // Stays-on-top hint (HWND_TOPMOST); keeps visibility and position.
    void SetTopmost(int bTopmost);
    int IsTopmost() const;
    // Whether the platform keeps a window on top at all (Wayland does not).
    static int CanStayOnTop();

    // Direct call into Nachricht (SendMessage) and queued call (PostMessage,
    // run from the message loop; it may be called from any thread while the
    // frame lives). lParam is a number; outside posts carry no pointer.
    intptr_t SendMessage(uint32_t nMessage, uint32_t wParam, intptr_t lParam);
    void PostMessage(uint32_t nMessage, uint32_t wParam, intptr_t lParam);

    // The message hook; the default is DefaultProcessing. Return non-zero
    // when the message was taken and needs no default processing.
    virtual intptr_t Nachricht(uint32_t nMessage, uint32_t wParam, intptr_t lParam);
    // The command hook: 1 when the command was handled, 0 not handled.
    virtual int Kommando(uint32_t nCommand);
    // Asked before the frame and its panes paint: non-zero suppresses it.
    virtual int PaintingSuppressed();

    // What the platform does with a message: WM_CLOSE destroys the window
    // (WM_DESTROY, then WM_QUIT for the main window), WM_SYSCOMMAND
    // minimises, restores or closes, WM_COMMAND goes to Kommando,
    // WM_INITMENU to its handler, WM_QUERYENDSESSION answers 1.
    intptr_t DefaultProcessing(uint32_t nMessage, uint32_t wParam, intptr_t lParam);

    // Offers the window on the session bus under the name (as the desktop
    // property or a known caption); posted messages from other programs
    // arrive through the message loop. Withdraw gives the name up.
    int Publish(WindowRegistry& rRegistry, const char* szBusName);
    void Withdraw(WindowRegistry& rRegistry, const char* szBusName);
    // Which posted messages from outside are taken: WM_COMMAND, WM_CLOSE and
    // WM_SYSCOMMAND with SC_MINIMIZE, SC_RESTORE or SC_CLOSE.
    virtual int AcceptsPostedMessage(uint32_t nMessage, uint32_t wParam);

    // WindowMessageSink: a post from another program.
    void WindowMessagePosted(uint32_t nMessage, uint32_t wParam,
                             const std::vector<uint8_t>& lParam) override;

    // The client pane, once a zPane was created on the frame.
    zPane* GetPane() const { return pClientPane; }

    int IsDestroyed() const { return bDestroyed; }

    struct Impl;

private:
    friend class zPane;
    friend class zApp;
    friend class zWindow;
    // While the program itself shows, hides or minimises the frame, the state
    // changes are no system commands.
    int SetKitChange(int bKitChange);
    // A show operation carried out on the tray as the icon: 1 when it was,
    // 0 when the platform's own applies.
    int ShowOnTray(int nMode);
    // While the tray is the icon: 1, with whether the window is iconic and
    // whether it counts as visible.
    int TrayIconState(int& bIconic, int& bVisible) const;
    Impl* p;
    zMenu* pMenu = nullptr;
    zPane* pClientPane = nullptr;
    int bDestroyed = 0;
};
