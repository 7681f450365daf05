// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a text file in the desktop's text editor, where Windows had
// "Notepad <file>".
#pragma once

#include <string>

class TextEditor {
public:
    virtual ~TextEditor() = default;

    // Opens the file; 1 when the editor was started.
    virtual int OpenTextFile(const std::string& strPath) = 0;
};
