// SPDX-License-Identifier: GPL-3.0-or-later
// The leading-zero rule and the record's number limits.
#include "monitor/anruf_eintrag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NullVoranstellen, Table) {
    struct Fall {
        const char* szNummer;
        int16_t nNullAbLaenge;
        const char* szErwartet;
    };
    const Fall aFaelle[] = {
        {"891234567", 9, "0891234567"},  // nine characters
        {"89123456", 9, "89123456"},     // eight stay
        {"0891234", 9, "0891234"},
        {"", 9, ""},
        {"+49", 9, "+49"},
        {"1", 0, "01"},
        {"0", 0, "0"},
        {"", 0, ""},
        {"1", -5, "01"},
        {"123456789012345678901", 9, "012345678901234567890"},  // 22 with the zero, cut to 21
        {"1234567890123456789012345678901234567", 9, "012345678901234567890"},
        {"0441|Meier", 0, "0441"},  // ends at a field-ending byte
        {"441\r\n", 3, "0441"},
        {"44\n1234567890", 3, "44"},
    };
    for (const Fall& f : aFaelle) {
        char szRufNr[22];
        std::memset(szRufNr, 'x', sizeof szRufNr);
        NullVoranstellen(f.szNummer, f.nNullAbLaenge, szRufNr);
        EXPECT_STREQ(szRufNr, f.szErwartet) << f.szNummer << " ab " << f.nNullAbLaenge;
    }
}

}  // namespace
