// SPDX-License-Identifier: GPL-3.0-or-later
// The socket errors' reasons by errno.
#include "util/errno_reason.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrnoReason, ReasonsByErrno) {
    EXPECT_EQ(ErrnoReason(ECONNREFUSED), "Verbindung abgelehnt");
    EXPECT_EQ(ErrnoReason(ETIMEDOUT),
              "Zeit\xFC"
              "berschreitung");
    EXPECT_EQ(ErrnoReason(ENETUNREACH), "Netz nicht erreichbar");
    EXPECT_EQ(ErrnoReason(EHOSTUNREACH), "Host nicht erreichbar");
    EXPECT_EQ(ErrnoReason(ECONNRESET),
              "Verbindung zur\xFC"
              "ckgesetzt");
    EXPECT_EQ(ErrnoReason(EPIPE), "Verbindung unterbrochen");
    EXPECT_EQ(ErrnoReason(EACCES), "Netzwerkfehler " + std::to_string(EACCES));
}

}  // namespace
