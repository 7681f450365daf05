// SPDX-License-Identifier: GPL-3.0-or-later
// The files that hold the user's contacts and calls (the data file, the
// action file, the call log, the trace) are the user's alone: made with
// mode 0600, and a file found with wider bits (an older version's 0644)
// narrowed to the owner's read and write bits when it is written.
#pragma once

#include <sys/types.h>

#include <string>

// The mode a file gets that replaces one of mode nOldMode (-1 when there is
// none): the old owner's read and write bits, nothing for group and others;
// 0600 for a new file.
mode_t PrivateFileMode(int nOldMode);

// Opens strPath for writing with nFlags (O_CREAT and O_CLOEXEC added),
// created with mode 0600; an existing file loses every bit beyond its
// owner's read and write bits. The descriptor, or -1.
int OpenPrivateFile(const std::string& strPath, int nFlags);
