// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a text file with xdg-open.
#include "platform/api/xdg_text_editor.h"

int XdgTextEditor::OpenTextFile(const std::string& strPath) {
    if (strPath.empty()) return 0;
    // A relative path that begins with '-' would read as an option.
    std::string strArg = strPath[0] == '-' ? "./" + strPath : strPath;
    return rProgramStart.StartProgram({"xdg-open", strArg});
}
