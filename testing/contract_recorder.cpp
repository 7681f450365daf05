// SPDX-License-Identifier: GPL-3.0-or-later
// Recording contract handler for tests.
#include "testing/contract_recorder.h"

#include <utility>

// Copies each failure into a list through a handler that captures this, and holds the earlier
// handler for the destructor to put back. Nested recorders must therefore end in reverse order of
// creation.
ContractRecorder::ContractRecorder() {
    previous = SetContractHandler([this](const ContractFailure& failure) {
        aReports.push_back({failure.pszCondition, failure.pszFile, failure.nLine, failure.pszText});
        return ContractOutcome::Continue;
    });
}

ContractRecorder::~ContractRecorder() {
    SetContractHandler(std::move(previous));
}

std::vector<std::string> ContractRecorder::Texts() const {
    std::vector<std::string> aTexts;
    for (const Report& report : aReports) aTexts.push_back(report.szText);
    return aTexts;
}
