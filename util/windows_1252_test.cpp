// UTF-8 to Windows-1252 and back for the code page's characters; what the
// code page lacks, and broken UTF-8, become '?'.
#include "platform/api/windows1252.h"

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
        {"\xC2\x81", "?"},                   // U+0081 has no place in it
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Utf8ToWindows1252(c.szUtf8), c.sz1252) << c.szUtf8;
        const std::string str1252 = c.sz1252;
        if (str1252.find('?') == std::string::npos) {
            EXPECT_EQ(Windows1252ToUtf8(str1252), c.szUtf8);
        }
    }
}

}  // namespace
