// SPDX-License-Identifier: GPL-3.0-or-later
// The program's contract check: a broken precondition (a position beyond the
// end, a failed allocation) is reported as "Assertion failed: <condition>,
// file <source>, line <line>" through a settable handler, then the program
// stops. Tests install a handler that records the report and lets the caller
// go on, so the checking code returns a safe value instead.
#pragma once

#include <functional>

// One broken contract as it is reported.
struct ContractFailure {
    const char* pszCondition;  // the condition text, e.g. "pos <= nAnzahl"
    const char* pszFile;       // the source name, e.g. "DARRAY", "LEITWERK"
    int nLine;
    const char* pszText;  // "Assertion failed: %s, file %s, line %d", filled in
};

// What happens after the handler returned: Stop aborts the program (the
// program's handlers); Continue lets the check's caller go on (tests only).
enum class ContractOutcome { Stop, Continue };

using ContractHandler = std::function<ContractOutcome(const ContractFailure&)>;

// Installs the handler and returns the one it replaces. An empty handler
// puts the default back.
ContractHandler SetContractHandler(ContractHandler handler);

// The default: writes the text and a line end to standard error; Stop.
ContractOutcome DefaultContractHandler(const ContractFailure& failure);

// Reports the broken contract through the handler and stops the program
// unless the handler says Continue; then it returns false.
bool ContractFailed(const char* pszCondition, const char* pszFile, int nLine);

// Both macros yield true when the condition holds and false when it is
// broken and the handler let the program go on:
//   if (!RUFWACHT_ASSERT(pMsg != nullptr, "LEITWERK")) return 0;
// RUFWACHT_ASSERT reports the condition as written and the line of the check;
// RUFWACHT_ASSERT_AT reports a given condition text and line.
#define RUFWACHT_ASSERT(cond, file) \
    (static_cast<bool>(cond) ? true : ContractFailed(#cond, (file), __LINE__))
#define RUFWACHT_ASSERT_AT(cond, text, file, line) \
    (static_cast<bool>(cond) ? true : ContractFailed((text), (file), (line)))
