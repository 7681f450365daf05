// SPDX-License-Identifier: GPL-3.0-or-later
// A menu: the frame's menu bar or one of its popups. Items are reached by
// command id; they can be checked and grayed. Texts are Windows-1252 with '&'
// marking the mnemonic and "\t" before the key shown at the right.
#pragma once

#include <cstdint>
#include <vector>

class zAppFrame;
class QMenu;
class QMenuBar;
class QAction;

class zMenu {
public:
    zMenu();
    ~zMenu();

    zMenu(const zMenu&) = delete;
    zMenu& operator=(const zMenu&) = delete;

    // A command item; a grayed item cannot be chosen.
    void AppendItem(uint32_t nCommand, const char* szText, int bGrayed = 0, int bChecked = 0);
    void AppendSeparator();
    // A popup with its items (owned by this menu from now on). bRight puts
    // it at the right end of the menu bar.
    void AppendPopup(const char* szText, zMenu* pPopup, int bRight = 0);

    // 1 when some item (also in the popups) has the command.
    int HasItem(uint32_t nCommand) const;
    void CheckItem(uint32_t nCommand, int bChecked);
    int IsChecked(uint32_t nCommand) const;
    void EnableItem(uint32_t nCommand, int bEnabled);
    int IsEnabled(uint32_t nCommand) const;
    // The item's status text (Windows-1252), shown as the item's tooltip
    // and status tip; empty removes it.
    void SetStatusText(uint32_t nCommand, const char* szText);
    // Chooses the item as the user would (for the kit's tests and demos):
    // 0 when it is missing or grayed.
    int Choose(uint32_t nCommand);

    struct Item;

private:
    friend class zAppFrame;
    void AttachTo(zAppFrame* pFrame, QMenuBar* pBar);
    QAction* Find(uint32_t nCommand) const;
    static void SetCheckMark(QAction* a, int bChecked);

    struct Entry {
        int nKind;  // 0 item, 1 separator, 2 popup
        uint32_t nCommand;
        QAction* pAction;
        zMenu* pPopup;
        int bRight;
    };
    std::vector<Entry> aEntries;
    QMenu* pQMenu;  // the items of a popup (and the bar's before it is attached)
    zAppFrame* pFrame = nullptr;
};
