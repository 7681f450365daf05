// SPDX-License-Identifier: GPL-3.0-or-later
// ProgramStart on POSIX: posix_spawnp of the argument list, standard input
// from /dev/null, default signal dispositions, the child reaped by a
// watcher thread so no zombie is left behind.
#pragma once

#include "platform/api/program_start.h"

class PosixProgramStart : public ProgramStart {
public:
    int StartProgram(const std::vector<std::string>& aArgs) override;
};
