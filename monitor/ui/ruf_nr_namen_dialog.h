// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog over the whole caller directory (template 520): every entry as
// a line, and fields to create, change and delete entries with their
// service filter and reject flag. The directory changes at once with each
// "&Neu", "&Ändern " and "&Löschen".
#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/zbutton.h"
#include "platform/qt/zcheck_box.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zlist_box.h"
#include "ui/std_dlg.h"

class AnruferNamenPtrDynaArray;
class MessageBoxService;
struct VerzeichnisEintrag;

class RufNrNamenDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on the directory; bLarge is
    // the large-display flag (wider number column). The safety question of
    // "&Löschen" goes to pMessageBox, the kit's message box when null.
    // After the run the directory is sorted by number, descending.
    RufNrNamenDialog(zWindow* pParent, AnruferNamenPtrDynaArray& rVerzeichnis, uint16_t bLarge,
                     MessageBoxService* pMessageBox = nullptr);

    // Escape does not close the dialog; only OK does.
    int OnCancel() override { return 0; }
    // "&Ändern " (113), "&Löschen" (140), "&Neu" (220), "&Hinweis" (456).
    void OnOtherCommand(uint32_t nId) override;

    // Fills the fields from the selected line's entry; returns 1.
    virtual int ShowSelectedEntry();
    // 1 when number, name and service can be taken; else the error has been
    // shown, its field is selected, and 0.
    int ValidateEntryFields();

    // The list line of an entry: number in a column of 28 (large display)
    // or 21 characters, "X" for a refused caller or a blank, a blank, name.
    static std::string ListZeile(const VerzeichnisEintrag& e, uint16_t bLarge);

    uint16_t bLargeMode;
    zListBox Liste;           // 110
    zEditLine EditName;       // 120
    zEditLine EditNummer;     // 121
    zEditLine EditDienst;     // 413
    zCheckBox CheckAbweisen;  // 724
    zButton BtnLoeschen;      // 140
    zButton BtnAendern;       // 113
    zButton BtnNeu;           // 220
    AnruferNamenPtrDynaArray* pVerzeichnis;

private:
    // Number, name, service and reject flag from the fields into the entry.
    void FelderNach(VerzeichnisEintrag& e);

    MessageBoxService* pBox;
};
