// SPDX-License-Identifier: GPL-3.0-or-later
// The activation token that waits for the next activation: what is taken
// as a token.
#include "platform/qt/zactivation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

namespace {

QByteArray Waiting() {
    return qgetenv("XDG_ACTIVATION_TOKEN");
}

TEST(ActivationToken, OnlyPrintableTokensOfSaneLengthWait) {
    struct Case {
        std::string strToken;
        bool bTaken;
    } aCases[] = {
        {"9a3f0c2e55d14b1c8d7e6f5a4b3c2d1e", true},
        {"kde-1234_abc.def:1", true},
        {"", false},
        {"with blank", false},
        {"line\nbreak", false},
        {"tab\tbed", false},
        {std::string(1024, 'a'), true},
        {std::string(1025, 'a'), false},
        {"caf\xE9", false},
    };
    for (const Case& c : aCases) {
        zActivation::SetToken("earlier");
        zActivation::SetToken(c.strToken);
        // A token that is none also takes the place of the one before.
        EXPECT_EQ(Waiting(), c.bTaken ? QByteArray::fromStdString(c.strToken) : QByteArray())
            << c.strToken.substr(0, 40);
    }
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace
