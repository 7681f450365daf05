// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 to Windows-1252 and back for the code page's characters (the
// undefined bytes as the C1 controls of the same number); what the code page
// lacks, and broken UTF-8, become '?'; a terminal gets U+FFFD for a control.
#include "util/windows_1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, Utf8TextsBecomeTheCodePagesBytes) {
    const struct {
        const char* szUtf8;
        const char* sz1252;
    } aCases[] = {
        {"M\xC3\xBCnchen", "M\xFCnchen"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"Stra\xC3\x9F"
         "e \xE2\x80\x93 N\xC3\xB6rdlingen",
         "Stra\xDF"
         "e \x96 N\xF6rdlingen"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "??"},  // no Windows-1252 characters
        {"\xF0\x9F\x93\x9E!", "?!"},         // beyond the BMP
        {"a\xC3", "a?"},                     // cut in the middle
        {"\xC3(", "?("},                     // a continuation byte missing
        {"\xC2\x81\xC2\x9D", "\x81\x9D"},    // undefined bytes: their C1 controls
        {"\xED\xA0\x80", "???"},             // a surrogate is broken UTF-8
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Utf8ToWindows1252(c.szUtf8), c.sz1252) << c.szUtf8;
        const std::string str1252 = c.sz1252;
        if (str1252.find('?') == std::string::npos) {
            EXPECT_EQ(Windows1252ToUtf8(str1252), c.szUtf8);
        }
    }
}

TEST(Windows1252, ATerminalGetsNoControlForAnUndefinedByte) {
    EXPECT_EQ(Windows1252ForTerminal("A\xE4\x80\x9F\x81"),
              "A\xC3\xA4\xE2\x82\xAC\xC5\xB8\xEF\xBF\xBD");
}

TEST(Windows1252, EveryUndefinedPositionStaysApart) {
    // 0x81, 0x8D, 0x8F, 0x90, 0x9D become U+0081 etc.; the defined ones as above.
    EXPECT_EQ(Windows1252ToUtf8("/opt/B\xFCro \x81\x8D\x8F\x90\x9D\x80\x9F\xFF"),
              "/opt/B\xC3\xBCro \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xE2\x82\xAC\xC5\xB8"
              "\xC3\xBF");
    EXPECT_EQ(Windows1252ToUtf8("plain/ascii $R"), "plain/ascii $R");
}

}  // namespace
