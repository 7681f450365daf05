// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a program from an argument list, where Windows had WinExec: no
// shell is involved, so blanks, quotes and shell characters in a word reach
// the program unchanged.
#pragma once

#include <string>
#include <vector>

class ProgramStart {
public:
    virtual ~ProgramStart() = default;

    // Starts aArgs[0] (looked up in PATH when it holds no '/') with aArgs as
    // its argument vector. The program's output is not read and its exit is
    // reaped. Returns 1 when the program was started, 0 otherwise (empty
    // list, not found, not executable).
    virtual int StartProgram(const std::vector<std::string>& aArgs) = 0;
};
