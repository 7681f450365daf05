// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's dialog window, built from a template when constructed (hidden).
// Button clicks reach the command event Command with the button's id; Enter
// gives command 1 (or the focused push button's id) and Escape command 2. A
// modal run disables the owner windows, runs a nested loop in which timers
// keep firing until EndDialog, and gives the focus back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/zdialog_template.h"
#include "platform/qt/zwindow.h"

class zDC;
class zFont;
class QWidget;

class zDialogFrame : public zWindow {
public:
    zDialogFrame(zWindow* pParent, const zDialogTemplate& rTemplate);
    ~zDialogFrame() override;

    // The command event: buttons, Enter (1) and Escape (2), and commands the
    // dialog sends itself. Returns 1 when handled. The default ends the
    // dialog for 1 and 2 and leaves other ids.
    virtual int Command(uint32_t nId);
    // The paint event, after the kit's painting of the controls' background.
    virtual int Paint(zDC& dc);

    // Sends the dialog a command at once (SendMessage WM_COMMAND).
    int SendCommand(uint32_t nId) { return Command(nId); }

    // Runs modally: returns the value given to EndDialog. Owners are disabled
    // meanwhile and enabled again afterwards.
    int RunModal();
    // Ends the modal run (or, before it, makes RunModal return at once).
    void EndDialog(int nResult);
    int IsRunning() const { return bRunning; }

    // With RUFWACHT_MSGBOX=print a modal run of this dialog prints the
    // title and szText to standard error and takes command 1 at once: used by
    // the program's message window.
    void MarkMessageWindow(const char* szText);

    // The Overview's dialog centring: keeps the size; left = parent left +
    // |width difference| / 2, top = parent top + |height difference| / 2; the
    // parent is the parent window's rectangle or the screen from 0, 0. Also
    // raises the dialog.
    void CenterWindow();

    // A template control's Qt widget by id (for the kit's control objects).
    QWidget* ControlWidget(int nId) const;
    // Dialog units to pixels with the template font.
    int UnitsToPixelsX(int nUnits) const;
    int UnitsToPixelsY(int nUnits) const;

    struct Impl;

private:
    Impl* p;
    int bRunning = 0;
    int bEnded = 0;
    int nResult = 0;
    std::string strMessageText;
    int bMessageWindow = 0;
};
