// SPDX-License-Identifier: GPL-3.0-or-later
// The list line in both layouts, with and without EAZ, service and refusal.
#include "monitor/list_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "testing/test_call.h"

namespace {

int32_t LokaleZeit(int nJahr, int nMonat, int nTag, int nStunde, int nMinute) {
    std::tm tm{};
    tm.tm_year = nJahr - 1900;
    tm.tm_mon = nMonat - 1;
    tm.tm_mday = nTag;
    tm.tm_hour = nStunde;
    tm.tm_min = nMinute;
    tm.tm_isdst = -1;
    return int32_t(std::mktime(&tm));
}

// A call at 14:05 on 24 December 1995.
AnrufEintrag Anruf(const char* pszNummer, const char* pszName, const char* pszEAZ, int16_t nSI) {
    return TestCall(pszNummer, pszName, pszEAZ, nSI, LokaleZeit(1995, 12, 24, 14, 5));
}

std::string Zeile(const AnrufEintrag& anruf, const ListZeileArt& art) {
    char szZeit[100];
    char szZeile[150];
    ListZeileFormatieren(anruf, art, szZeit, szZeile);
    return szZeile;
}

TEST(ListZeile, FormatsBothLayoutsAndTheOptionalParts) {
    struct Fall {
        const char* pszEAZ;
        int16_t nSI;
        ListZeileArt art;
        const char* pszErwartet;
    } aFaelle[] = {
        {"5", 1, {1, 0, 0, 0}, "0891234->5               Meier                    14:05  24.12.95"},
        {"5", 1, {1, 0, 0, 1}, "0891234->5          Meier               14:05 24.12"},
        {"5", 7, {0, 1, 0, 0}, "0891234 @7               Meier                    14:05  24.12.95"},
        {"5", 7, {1, 1, 1, 0}, "0891234->5 @7 X          Meier                    14:05  24.12.95"},
        {"", 1, {1, 0, 0, 0}, "0891234                  Meier                    14:05  24.12.95"},
    };
    for (const Fall& fall : aFaelle)
        EXPECT_EQ(Zeile(Anruf("0891234", "Meier", fall.pszEAZ, fall.nSI), fall.art),
                  fall.pszErwartet);
}

TEST(ListZeile, LongFieldsWidenTheirColumnInsteadOfBeingCut) {
    AnrufEintrag anruf = Anruf("012345678901234567890", "Abcdefghijklmnopqrstuvwxyz", "9", 255);
    EXPECT_EQ(Zeile(anruf, {1, 1, 1, 1}),
              "012345678901234567890->9 @255 X Abcdefghijklmnopqrstuvwxyz 14:05 24.12");
}

TEST(ListZeile, UnterminatedRecordFieldsStayInsideTheirBuffers) {
    AnrufEintrag anruf{};
    std::memset(anruf.szRufNr, '1', sizeof anruf.szRufNr);
    std::memset(anruf.szName, 'N', sizeof anruf.szName);
    std::memset(anruf.szEAZ, '3', sizeof anruf.szEAZ);
    anruf.tZeit = LokaleZeit(2024, 1, 2, 3, 4);
    std::string strZeile = Zeile(anruf, {1, 0, 0, 0});
    EXPECT_EQ(strZeile,
              std::string(21, '1') + "->33333 " + std::string(26, 'N') + " 03:04  02.01.24");
}

}  // namespace
