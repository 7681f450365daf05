// SPDX-License-Identifier: GPL-3.0-or-later
// Running a helper program to its end: posix_spawn of an argument list (no
// shell), standard input and output from and to /dev/null, and a wait for
// its exit. For a caller's worker thread, never for the program's own.
#pragma once

#include <string>
#include <vector>

// aArgs[0] is a path. The program's exit status, or -1 when it could not
// be started or did not end normally.
int RunProgramToEnd(const std::vector<std::string>& aArgs);
