// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the CAPI code tables: their sizes, the texts with umlauts, and
// the hexadecimal fallbacks.
#include "capi/capi_texte.h"

#include <gtest/gtest.h>

#include <string>

#include "util/windows_1252.h"

namespace capi {
namespace {

std::string Utf8(const char* sz) {
    return Windows1252ForTerminal(sz);
}

TEST(CodeTables, HaveExactlyTheirEntries) {
    int nInfo = 0, nCommand = 0, nSub = 0, nCause = 0;
    for (unsigned w = 0; w <= 0xFFFF; ++w) nInfo += FindInfoText(uint16_t(w)) != nullptr;
    for (unsigned c = 0; c <= 0xFF; ++c) {
        nCommand += FindCommandText(uint8_t(c)) != nullptr;
        nSub += FindSubCommandText(uint8_t(c)) != nullptr;
        nCause += FindCauseText(uint8_t(c)) != nullptr;
    }
    EXPECT_EQ(nInfo, 85);
    EXPECT_EQ(nCommand, 19);
    EXPECT_EQ(nSub, 4);
    EXPECT_EQ(nCause, 23);
}

TEST(CodeTables, TextsAndFallbacks) {
    char sz[kInfoTextSize];
    struct Case {
        char* (*pfn)(char*, unsigned);
        unsigned nCode;
        const char* szUtf8;
    };
    auto info = [](char* p, unsigned n) { return FormatInfoText(p, uint16_t(n)); };
    auto cmd = [](char* p, unsigned n) { return FormatCommandText(p, uint8_t(n)); };
    auto sub = [](char* p, unsigned n) { return FormatSubCommandText(p, uint8_t(n)); };
    auto cause = [](char* p, unsigned n) { return FormatCauseText(p, uint8_t(n)); };
    const Case cases[] = {
        {info, 0x0000, "Kein Fehler"},
        {info, 0x3489, "Kein Kanal verfügbar"},
        {info, 0x348A, "Kein Kanal verfügbar"},
        {info, 0x3482, "unbekannter Code: 3482"},
        {info, 0x0001, "unbekannter Code: 1"},
        {info, 0xEEFF, "unbekannter Code: EEFF"},
        {info, 0x1007,
         "Mindestens eine Message an die Applikation istverlorengegangen, da die Message-Queue "
         "voll war"},
        {info, 0x3207, "Umschalten des B2-Protokolls in diesem Zustand nicht möglich"},
        {info, 0x320D, "Nicht unterstützte Data-Length"},
        {info, 0x3400, "Normaler Disconnect, kein Begründung vom Netzwerk"},
        {info, 0x3480, "Normaler Disconnect, kein Begründung vom Netzwerk"},
        {info, 0x3481, "Ungültiger CR-Wert"},
        {info, 0x3302, "Fehler beim Aufbau D-Kanal Ebene 2"},
        {info, 0x4201, "Stollmann: can't deinstall, not on top of int chain"},
        {cmd, 0x02, "CAPI_CONNECT"},
        {cmd, 0xFF, "CAPI_MANUFACTURER"},
        {cmd, 0x41, "unbekannter CommandCode: 41"},
        {cmd, 0x00, "unbekannter CommandCode: 0"},
        {sub, 0x02, "CAPI_SUB_INDICATION"},
        {sub, 0x82, "unbekannter SubCommandCode: 82"},
        {cause, 0x80, "unbekannter Grund: 80"},
        {cause, 0xFF, "Datenblock vom Netz zurückgewiesen"},
        {cause, 0x81, "Wert der Transaktionsnummer nicht zulässig"},
        {cause, 0xA1, "B-Teilnehmeranschluß belegt"},
        {cause, 0xB8, "Rufnummer wurde geändert"},
        {cause, 0xBA, "Maximale Rufzeit überschritten"},
        {cause, 0xD9, "Engpaß im Netz"},
        {cause, 0xA0, "Sperre für abgehende Rufe"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(c.pfn(sz, c.nCode)), c.szUtf8) << c.nCode;
    // Windows-1252 bytes, one byte per umlaut.
    EXPECT_STREQ(FindInfoText(0x3489),
                 "Kein Kanal verf\xFC"
                 "gbar");
    EXPECT_STREQ(FindCauseText(0xA1), "B-Teilnehmeranschlu\xDF belegt");
}

}  // namespace
}  // namespace capi
