// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog template as data: caption, font, size in dialog units and every
// control with id, kind, text, position, size and style. One dialog unit is
// the font's average character width / 4 across and its height / 8 down.
#pragma once

#include <cstdint>
#include <vector>

enum class zControlKind {
    PushButton,     // push button
    DefPushButton,  // default push button
    AutoCheckBox,   // check box that toggles itself
    RadioButton,    // auto radio button
    Edit,           // single-line edit; ES_AUTOHSCROLL lets it scroll, else it
                    // takes no more text than fits its width
    StaticText,     // SS_LEFT or SS_CENTER in dwStyle; "\n" starts a row
    BlackFrame,     // static style 7: a black rectangle outline
    ListBox,        // LBS_NOTIFY reports double clicks and selection changes
    DropDownList,   // combo box: the height includes the open list
};

struct zDialogItem {
    int nId;  // -1 for controls that are not reached
    zControlKind eKind;
    const char* szText;  // Windows-1252; may be null
    int x, y, cx, cy;    // dialog units
    uint32_t dwStyle = 0;
};

struct zDialogTemplate {
    const char* szCaption;  // Windows-1252
    const char* szFont;     // "System", "MS Sans Serif", ...
    int nFontSize;
    int x, y, cx, cy;  // dialog units
    uint32_t dwStyle;
    std::vector<zDialogItem> aItems;  // template order = tab order
};
