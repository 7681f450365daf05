// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's window base: every frame, pane, dialog and control is one. It
// carries the Windows-style operations the program uses (show modes,
// rectangles, title, focus, enabling, repainting); texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/zrect.h"

class QWidget;

class zWindow {
public:
    virtual ~zWindow();

    zWindow(const zWindow&) = delete;
    zWindow& operator=(const zWindow&) = delete;

    zWindow* GetParent() const { return pParentWindow; }

    // Show modes: SW_HIDE 0, SW_SHOWNORMAL 1, SW_SHOWMINIMIZED 2, SW_SHOW 5,
    // SW_SHOWMINNOACTIVE 7, SW_RESTORE 9. A hidden top-level window has no
    // task-bar entry; a minimised one is the icon.
    void Show(int nMode);
    int IsVisible() const;
    int IsIconic() const;

    // A disabled top-level window takes no input but keeps its look (its
    // controls keep their own enabled states); a disabled control greys.
    void Enable(int bEnable);
    int IsEnabled() const;
    // The same for a top-level Qt widget that may have no kit window.
    static void EnableTopLevel(QWidget* pWindow, int bEnable);
    static int IsTopLevelEnabled(const QWidget* pWindow);

    void SetTitle(const char* szTitle);
    std::string GetTitle() const;

    // The window rectangle on the screen (a top-level window's outer frame).
    // 0 when the platform does not report positions (Wayland): rc unchanged.
    int GetWindowRect(zRect& rc) const;
    // The client area, from (0, 0); a frame's lies below its menu bar.
    void GetClientRect(zRect& rc) const;
    // Moves a top-level window's outer frame to x, y with the outer size
    // cx × cy; a child window relative to its parent's client area.
    void MoveWindow(int x, int y, int cx, int cy);

    void SetFocus();
    // Makes this top-level window the active one (SetActiveWindow).
    void Activate();
    // The program's own active window, or null (other programs' windows are
    // never reported).
    static zWindow* GetActiveWindow();

    // Marks the window for repainting (bErase: clear to the background
    // first); Update paints what is marked at once (UpdateWindow).
    void Invalidate(int bErase = 1);
    void Update();

    // Stays-on-top for a top-level widget, changed in place: a mapped window
    // is not mapped anew (it keeps its place, state and owner).
    static void SetStaysOnTop(QWidget* pWindow, int bOnTop);
    // Whether a window owned by pOwner (or, without one, by the program's
    // main window) is to stay on top with it: owned windows lie above their
    // owner, also when the owner is topmost.
    static int OwnerStaysOnTop(const QWidget* pOwner);

    // The kit's window behind a Qt widget, or null.
    static zWindow* FromWidget(QWidget* pWidget);
    // The Qt widget (null once Qt destroyed it): for the kit and its tests.
    QWidget* Widget() const;

protected:
    zWindow(zWindow* pParent, QWidget* pOwnWidget);
    // Hands the widget over to a derived class's constructor (two-phase).
    zWindow(zWindow* pParent);
    void AttachWidget(QWidget* pOwnWidget);

    // Whether the destructor deletes the widget (controls leave theirs to
    // their dialog or pane).
    int bOwnsWidget = 1;
    // What a top-level window's outer rectangle adds to its widget (the
    // frame: the border and the caption).
    int nNonClientX = 0;
    // A top-level window without a sizing border: MoveWindow fixes its size.
    int bFixedSize = 0;
    int nNonClientY = 0;

private:
    static void ShowWidget(QWidget* w, int nMode);
    struct WidgetRef;
    zWindow* pParentWindow;
    WidgetRef* pRef;
};
