// SPDX-License-Identifier: GPL-3.0-or-later
// TextEditor through the desktop's default application (xdg-open), the path
// passed as one argument.
#pragma once

#include "platform/api/program_start.h"
#include "platform/api/text_editor.h"

class XdgTextEditor : public TextEditor {
public:
    explicit XdgTextEditor(ProgramStart& rStart) : rProgramStart(rStart) {}
    int OpenTextFile(const std::string& strPath) override;

private:
    ProgramStart& rProgramStart;
};
