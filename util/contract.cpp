// SPDX-License-Identifier: GPL-3.0-or-later
// The contract check's report and its replaceable handler.
#include "util/contract.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

ContractHandler& CurrentHandler() {
    static ContractHandler handler;
    return handler;
}

}  // namespace

ContractHandler SetContractHandler(ContractHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

ContractOutcome DefaultContractHandler(const ContractFailure& failure) {
    std::fprintf(stderr, "%s\n", failure.pszText);
    std::fflush(stderr);
    return ContractOutcome::Stop;
}

bool ContractFailed(const char* pszCondition, const char* pszFile, int nLine) {
    // Condition texts and source names are short; a longer text is cut
    // rather than allocated, since the check may report a failed allocation.
    char szText[512];
    std::snprintf(szText, sizeof szText, "Assertion failed: %s, file %s, line %d",
                  pszCondition ? pszCondition : "", pszFile ? pszFile : "", nLine);
    const ContractFailure failure{pszCondition, pszFile, nLine, szText};
    const ContractHandler& handler = CurrentHandler();
    const ContractOutcome outcome = handler ? handler(failure) : DefaultContractHandler(failure);
    if (outcome != ContractOutcome::Continue) std::abort();
    return false;
}
