// SPDX-License-Identifier: GPL-3.0-or-later
// Contract check: report text, default handler on standard error, recording.
#include "util/contract.h"

#include <gtest/gtest.h>

#include "testing/contract_recorder.h"

namespace {

// Exercises the contract macros through a small checked function and through direct calls. A
// living ContractRecorder takes the reports and lets the caller go on; the death tests cover the
// paths that abort. A broken condition outside a recorder's lifetime would end the test process.
int CheckedHalf(int n) {
    if (!RUFWACHT_ASSERT(n % 2 == 0, "LEITWERK")) return -1;
    return n / 2;
}

TEST(Contract, HeldConditionReportsNothing) {
    ContractRecorder recorder;
    EXPECT_EQ(CheckedHalf(8), 4);
    EXPECT_TRUE(RUFWACHT_ASSERT_AT(true, "me > 0", "DARRAY", 168));
    EXPECT_TRUE(recorder.Reports().empty());
}

TEST(Contract, RecorderGetsTextAndCallerGoesOn) {
    ContractRecorder recorder;
    // The macro reports the line it stands on, so this line must stay directly above the check.
    const int nLine = __LINE__ + 1;
    EXPECT_FALSE(RUFWACHT_ASSERT(1 + 1 == 3, "BSDEPEND"));
    EXPECT_EQ(CheckedHalf(7), -1);
    EXPECT_FALSE(RUFWACHT_ASSERT_AT(false, "pTmp > 0", "DARRAY", 211));
    // The reports come in the order of the three broken checks: the direct one, the one inside
    // CheckedHalf, then the one with a given text and line.
    ASSERT_EQ(recorder.Reports().size(), 3u);
    EXPECT_EQ(recorder.Reports()[0].szText,
              "Assertion failed: 1 + 1 == 3, file BSDEPEND, line " + std::to_string(nLine));
    EXPECT_EQ(recorder.Reports()[1].szCondition, "n % 2 == 0");
    EXPECT_EQ(recorder.Reports()[1].szFile, "LEITWERK");
    EXPECT_EQ(recorder.Reports()[2].szText, "Assertion failed: pTmp > 0, file DARRAY, line 211");
}

TEST(Contract, RecorderRestoresPreviousHandler) {
    ContractRecorder outer;
    {
        // The inner recorder takes over only for this block; its destructor hands reporting back.
        // The outer one therefore sees a single report, "outer".
        ContractRecorder inner;
        ContractFailed("inner", "X", 1);
        EXPECT_EQ(inner.Reports().size(), 1u);
    }
    ContractFailed("outer", "X", 2);
    ASSERT_EQ(outer.Reports().size(), 1u);
    EXPECT_EQ(outer.Reports()[0].szCondition, "outer");
}

TEST(ContractDeathTest, DefaultHandlerWritesTextAndAborts) {
    EXPECT_DEATH(RUFWACHT_ASSERT_AT(false, "pos <= nAnzahl", "DARRAY", 168),
                 "^Assertion failed: pos <= nAnzahl, file DARRAY, line 168\n");
}

TEST(ContractDeathTest, StopFromHandlerAborts) {
    // The statement runs in a child process, so the handler set there needs no restoring and the
    // abort does not stop the test run.
    EXPECT_DEATH(
        {
            SetContractHandler([](const ContractFailure& failure) {
                std::fprintf(stderr, "box: %s\n", failure.pszText);
                return ContractOutcome::Stop;
            });
            ContractFailed("n > 0", "DARRAY", 168);
        },
        "box: Assertion failed: n > 0, file DARRAY, line 168");
}

}  // namespace
