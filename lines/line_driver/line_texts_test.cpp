// The shared texts: what a trace shows of a text from outside, and the
// reasons by errno.
#include "lines/line_driver/line_texts.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(LineTexts, ShownKeepsPrintableBytesAndCutsAfterSixty) {
    EXPECT_EQ(lines::Shown("RING;0;\r\n\xFC"), "RING;0;???");
    EXPECT_EQ(lines::Shown(std::string(60, 'a')), std::string(60, 'a'));
    EXPECT_EQ(lines::Shown(std::string(61, 'a')), std::string(60, 'a') + "...");
}

TEST(LineTexts, ReasonsByErrno) {
    EXPECT_EQ(lines::ErrnoReason(ECONNREFUSED), "Verbindung abgelehnt");
    EXPECT_EQ(lines::ErrnoReason(ETIMEDOUT),
              "Zeit\xFC"
              "berschreitung");
    EXPECT_EQ(lines::ErrnoReason(ECONNRESET),
              "Verbindung zur\xFC"
              "ckgesetzt");
    EXPECT_EQ(lines::ErrnoReason(EPIPE), "Verbindung unterbrochen");
    EXPECT_EQ(lines::ErrnoReason(EACCES), "Netzwerkfehler " + std::to_string(EACCES));
}

}  // namespace
