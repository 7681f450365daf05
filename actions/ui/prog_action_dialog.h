// SPDX-License-Identifier: GPL-3.0-or-later
// The action definition dialog (template 505): the action list as number
// pattern and command line, with fields to add, change and delete actions,
// a file dialog to pick the program, and three hints. It edits a working
// copy; the main window's holder takes the list and writes the action file
// only on OK.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/zbutton.h"
#include "platform/qt/zdialog_frame.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zlist_box.h"

class ActionVerwaltung;
struct ActionEintrag;

class ProgActionDialog : public zDialogFrame {
public:
    // Builds, fills, centres and runs the dialog on a working copy of the
    // holder's list; bLarge is the large-layout flag (wider number column).
    // Returns when the dialog has closed.
    ProgActionDialog(zWindow* pParent, ActionVerwaltung& rActions, uint16_t bLarge);
    ~ProgActionDialog() override;

    // "&Ändern " 113, "&Neu" 220, "&Löschen" 140, "···" 117, the hints 300,
    // 310 and 312, OK 1 and Abbruch 2; other commands go to the kit.
    int Command(uint32_t nId) override;
    // The list box's selection changed: the fields show the selected entry.
    virtual void SelectionChanged();
    // 1 when the dialog was closed with OK (the holder took the list).
    int IsAccepted() const { return bAccepted; }

    // The list line of an entry: the number pattern in a column of 29
    // (large layout) or 22 characters, a blank, the command line.
    static std::string ListZeile(const ActionEintrag& e, uint16_t bLarge);

    // The title, filters and path room of the program's file dialog.
    static const char szDateiTitel[];

    uint16_t bLargeMode;
    zListBox Liste;                   // 110
    zEditLine EditProgramm;           // 120
    zEditLine EditNummer;             // 121
    zEditLine EditDienst;             // 413
    zButton BtnLoeschen;              // 140
    zButton BtnNeu;                   // 220
    ActionVerwaltung* pArbeitsKopie;  // owned; exists while the dialog runs
    ActionVerwaltung* pActions;       // the main window's holder, not owned
    uint16_t bAccepted = 0;

private:
    void FelderZeigen(const ActionEintrag& e);
    // 1 when the service field holds only digits; else the error has been
    // shown, the field is selected and has the focus, and 0.
    int DienstPruefen();
    // 1 when no field holds a '|'; else the error has been shown, the first
    // such field is selected and has the focus, and 0.
    int StrichPruefen();
    // Pattern, command line and service from the fields into the entry.
    void FelderNach(ActionEintrag& e);
    void Aendern();
    void Neu();
    void Loeschen();
    void ProgrammWaehlen();
};
