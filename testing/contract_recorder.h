// SPDX-License-Identifier: GPL-3.0-or-later
// For tests: while a ContractRecorder lives, broken contracts are recorded
// instead of stopping the program, and the checking code goes on with its
// safe result. The previous handler comes back when the recorder ends.
#pragma once

#include <string>
#include <vector>

#include "util/contract.h"

class ContractRecorder {
public:
    struct Report {
        std::string szCondition;
        std::string szFile;
        int nLine;
        std::string szText;
    };

    ContractRecorder();
    ~ContractRecorder();
    ContractRecorder(const ContractRecorder&) = delete;
    ContractRecorder& operator=(const ContractRecorder&) = delete;

    const std::vector<Report>& Reports() const { return aReports; }
    // The full text of every report, in order.
    std::vector<std::string> Texts() const;
    void Clear() { aReports.clear(); }

private:
    std::vector<Report> aReports;
    ContractHandler previous;
};
