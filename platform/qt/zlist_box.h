// SPDX-License-Identifier: GPL-3.0-or-later
// A list box (single selection, not sorted). Notifications (LBN_DBLCLK,
// LBN_SELCHANGE, with LBS_NOTIFY) go to the handler registered for them,
// never to a command hook; they come from the user's actions only, not from
// SetCurSel.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/qt/zcontrol.h"

class QObject;
class QListWidget;
class QWidget;

class zListBox : public zControl {
public:
    zListBox(zDialogFrame* pDialog, int nControlId);
    // A new list box on a pane at a pixel rectangle (WS_VSCROLL, WS_BORDER,
    // LBS_NOTIFY in dwStyle).
    zListBox(zWindow* pParent, int nControlId, const zRect& rc, uint32_t dwStyle);
    ~zListBox() override;

    // Index of the new line (LB_ADDSTRING, LB_INSERTSTRING; -1 = at the end).
    int AddString(const char* szLine);
    int InsertString(int nIndex, const char* szLine);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() const;
    std::string GetString(int nIndex) const;
    // The selected line, LB_ERR (-1) when none.
    int GetCurSel() const;
    // Selects the line; -1 removes the selection.
    void SetCurSel(int nIndex);

    // The handler of a notification (LBN_DBLCLK, LBN_SELCHANGE); null
    // removes it.
    void SetNotifyHandler(int nCode, std::function<void()> fnHandler);

    // Where a line's text starts, in pixels of the list's parent, and the
    // width it has beside a vertical scroll bar: what columns of a
    // fixed-pitch font are laid out by.
    int TextLeft() const;
    int TextRoom() const;

    // With RUFWACHT_ECHO=1 every line added from now on is printed to
    // standard output.
    void EchoNewLines(int bEcho) { bEchoLines = bEcho; }

    // The Qt list of a list box (pane or dialog template) with the style's
    // scroll bar and border.
    static QListWidget* NewListWidget(QWidget* pParent, uint32_t dwStyle);

    // The user's actions, for the kit's tests and demos.
    void UserSelect(int nIndex);
    void UserDoubleClick(int nIndex);

private:
    void Connect();
    void Notify(int nCode);
    void Echo(const char* szLine);

    QObject* pContext = nullptr;  // receiver of the list's signals
    std::map<int, std::function<void()>> aHandlers;
    int bEchoLines = 0;
    int bProgrammatic = 0;
};
