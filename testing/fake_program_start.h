// SPDX-License-Identifier: GPL-3.0-or-later
// ProgramStart for tests: records every argument list, starts nothing.
#pragma once

#include "platform/api/program_start.h"

class FakeProgramStart : public ProgramStart {
public:
    int StartProgram(const std::vector<std::string>& aArgs) override {
        aStarted.push_back(aArgs);
        return bSucceed;
    }

    std::vector<std::vector<std::string>> aStarted;
    int bSucceed = 1;
};
