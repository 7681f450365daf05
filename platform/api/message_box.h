// SPDX-License-Identifier: GPL-3.0-or-later
// The message box service: a modal box with a caption, a text, an icon and
// buttons, answered with the button that was pressed. The kit shows real
// boxes; headless runs print them (RUFWACHT_MSGBOX=print).
#pragma once

#include <cstdint>

#include "platform/api/win_constants.h"  // MB_ styles and ID answers

// The answer a box gives when nobody presses a button: its default button.
int DefaultMessageBoxAnswer(unsigned wStyle);

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;

    // Shows the box modally over hWndOwner (null: no owner window) and
    // returns the answer. Caption and text are Windows-1252 byte strings.
    virtual int MessageBox(void* hWndOwner, const char* pszText, const char* pszCaption,
                           unsigned wStyle) = 0;
};
