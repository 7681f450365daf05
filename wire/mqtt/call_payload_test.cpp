// SPDX-License-Identifier: GPL-3.0-or-later
// The call payload: written as the other desks and Home Assistant read it,
// read back strictly, texts between UTF-8 and Windows-1252.
#include "wire/mqtt/call_payload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wire::CallPayload;
using wire::DecodeCallPayload;
using wire::EncodeCallPayload;

// 2026-12-20 09:15:00 UTC
constexpr int64_t kTime = 1797758100;

CallPayload Sample() {
    CallPayload p;
    p.strNumber = "0891234";
    p.strName = "Meier";
    p.strEAZ = "5";
    p.nSI = 1;
    p.nTime = kTime;
    p.nUtcOffset = 60;
    p.strLine = "sim";
    return p;
}

TEST(CallPayload, WritesTheDocumentedObjectAndReadsItBack) {
    const std::string strJson = EncodeCallPayload(Sample());
    EXPECT_EQ(strJson,
              "{\"event_type\":\"incoming\",\"number\":\"0891234\",\"name\":\"Meier\","
              "\"eaz\":\"5\",\"si\":1,\"time\":\"2026-12-20T10:15:00+01:00\",\"line\":\"sim\"}");
    CallPayload p;
    std::string strWhy;
    ASSERT_TRUE(DecodeCallPayload(strJson, &p, &strWhy)) << strWhy;
    EXPECT_EQ(p, Sample());

    CallPayload q = Sample();
    q.event = CallPayload::Event::Refused;
    q.strNumber.clear();
    q.strName.clear();
    q.strEAZ.clear();
    q.nSI = 255;
    q.nUtcOffset = -330;
    ASSERT_TRUE(DecodeCallPayload(EncodeCallPayload(q), &p, &strWhy)) << strWhy;
    EXPECT_EQ(p, q);
    EXPECT_NE(EncodeCallPayload(q).find("\"refused\""), std::string::npos);
    EXPECT_NE(EncodeCallPayload(q).find("\"2026-12-20T03:45:00-05:30\""), std::string::npos);
}

// The id goes last and only when there is one; a payload without it is
// read as before.
TEST(CallPayload, TheCallIdWhenThereIsOne) {
    CallPayload p = Sample();
    p.strId = "rufwacht_pc1-1767258900-17";
    const std::string strJson = EncodeCallPayload(p);
    EXPECT_EQ(strJson.substr(strJson.find(",\"line\"")),
              ",\"line\":\"sim\",\"id\":\"rufwacht_pc1-1767258900-17\"}");
    CallPayload q;
    std::string strWhy;
    ASSERT_TRUE(DecodeCallPayload(strJson, &q, &strWhy)) << strWhy;
    EXPECT_EQ(q, p);
    EXPECT_FALSE(
        DecodeCallPayload(strJson.substr(0, strJson.size() - 1) + ",\"id\":1}", &q, &strWhy));
    EXPECT_EQ(strWhy, "Schl\xFCssel \"id\" doppelt");
    std::string strNumber = strJson;
    strNumber.replace(strNumber.find("\"rufwacht_pc1"), 28, "17");
    EXPECT_FALSE(DecodeCallPayload(strNumber, &q, &strWhy));
    EXPECT_EQ(strWhy, "\"id\" ist kein Text");
}

TEST(CallPayload, ListsOfTheLastCalls) {
    CallPayload a = Sample();
    a.strId = "rufwacht_pc1-1-1";
    CallPayload b = Sample();
    b.strNumber = "0301";
    b.strId = "rufwacht_pc1-1-2";
    const std::string aPayloads[] = {EncodeCallPayload(a), EncodeCallPayload(b)};
    const std::string strList = wire::EncodeCallList(aPayloads, 2);
    EXPECT_EQ(strList, "[" + aPayloads[0] + "," + aPayloads[1] + "]");
    std::vector<CallPayload> aCalls;
    std::string strWhy;
    ASSERT_TRUE(wire::DecodeCallList(strList, &aCalls, &strWhy)) << strWhy;
    EXPECT_EQ(aCalls, (std::vector<CallPayload>{a, b}));
    ASSERT_TRUE(wire::DecodeCallList(" [ ] ", &aCalls, &strWhy)) << strWhy;
    EXPECT_TRUE(aCalls.empty());

    std::vector<std::string> aMany(CallPayload::kMaxRecent + 1, aPayloads[0]);
    struct Case {
        std::string strJson;
        std::string strWhy;
    };
    const std::vector<Case> aCases = {
        {aPayloads[0], "keine JSON-Liste"},
        {"[" + aPayloads[0], "kein g\xFCltiges JSON"},
        {"[" + aPayloads[0] + "]x", "kein g\xFCltiges JSON"},
        {"[" + aPayloads[0] + ",{\"number\":\"1\"}]", "Anruf 2: \"event_type\" fehlt"},
        {"[1]", "Anruf 1: kein JSON-Objekt"},
        {wire::EncodeCallList(aMany.data(), aMany.size()), "mehr als 20 Anrufe"},
        {std::string(CallPayload::kMaxRecentPayload + 1, ' '), "l\xE4nger als 81984 Bytes"},
    };
    for (const Case& c : aCases) {
        EXPECT_FALSE(wire::DecodeCallList(c.strJson, &aCalls, &strWhy)) << c.strJson;
        EXPECT_EQ(strWhy, c.strWhy) << c.strJson.substr(0, 80);
    }
}

TEST(CallPayload, TextsAreUtf8OnTheWireAndWindows1252InTheRecord) {
    CallPayload p = Sample();
    // M\xFCller \x80 \"x\\y\" with a tab and an undefined byte
    p.strName = "M\xFCller \x80 \"x\\y\"\t\x81";
    const std::string strJson = EncodeCallPayload(p);
    EXPECT_NE(strJson.find("\"name\":\"M\xC3\xBCller \xE2\x82\xAC \\\"x\\\\y\\\"\\u0009?\""),
              std::string::npos)
        << strJson;
    CallPayload q;
    std::string strWhy;
    ASSERT_TRUE(DecodeCallPayload(strJson, &q, &strWhy)) << strWhy;
    EXPECT_EQ(q.strName, "M\xFCller \x80 \"x\\y\"??");

    // Escapes, surrogate pairs and characters the code page lacks.
    const std::string strIn =
        "{\"event_type\":\"incoming\",\"number\":\"\",\"name\":\"\\u00e4\\u20AC\\/"
        "\\ud83d\\ude00\xE6\x97\xA5\\n\",\"eaz\":\"\",\"si\":0,\"time\":"
        "\"2026-12-20T09:15:00Z\",\"line\":\"callmonitor\",\"extra\":[1,{\"a\":null},true]}";
    ASSERT_TRUE(DecodeCallPayload(strIn, &q, &strWhy)) << strWhy;
    EXPECT_EQ(q.strName, "\xE4\x80/???");
    EXPECT_EQ(q.nTime, kTime);
    EXPECT_EQ(q.nUtcOffset, 0);
    EXPECT_EQ(q.strLine, "callmonitor");
}

TEST(CallPayload, RefusesWhatIsNotTheDocumentedObject) {
    const std::string kGood = EncodeCallPayload(Sample());
    auto With = [&](const std::string& strFrom, const std::string& strTo) {
        std::string s = kGood;
        s.replace(s.find(strFrom), strFrom.size(), strTo);
        return s;
    };
    struct Case {
        std::string strJson;
        std::string strWhy;
    };
    const std::vector<Case> aCases = {
        {"", "kein JSON-Objekt"},
        {"RING 0891234", "kein JSON-Objekt"},
        {"[1]", "kein JSON-Objekt"},
        {kGood + "x", "kein g\xFCltiges JSON"},
        {kGood.substr(0, kGood.size() - 1), "kein g\xFCltiges JSON"},
        {With("\"Meier\"", "\"Mei\xFFr\""), "kein g\xFCltiges UTF-8"},
        {With("\"Meier\"", "\"Mei\xC0\xA5r\""), "kein g\xFCltiges UTF-8"},
        {With("\"Meier\"", "\"Mei\xED\xA0\x80r\""), "kein g\xFCltiges UTF-8"},
        {With("\"Meier\"", "\"\\ud800\""), "kein g\xFCltiges JSON"},
        {With("\"Meier\"", "\"a\nb\""), "kein g\xFCltiges JSON"},
        {With("\"Meier\"", "\"a\\xb\""), "kein g\xFCltiges JSON"},
        {With(",\"line\":\"sim\"", ""), "\"line\" fehlt"},
        {With("\"line\":\"sim\"", "\"line\":\"sim\",\"name\":\"x\""),
         "Schl\xFCssel \"name\" doppelt"},
        {With("\"incoming\"", "\"ringing\""),
         "\"event_type\" ist weder \"incoming\" noch "
         "\"refused\""},
        {With("\"eaz\":\"5\"", "\"eaz\":\"55\""), "\"eaz\" ist keine Ziffer"},
        {With("\"eaz\":\"5\"", "\"eaz\":5"), "\"eaz\" ist kein Text"},
        {With("\"si\":1", "\"si\":\"1\""), "\"si\" ist keine Zahl"},
        {With("\"si\":1", "\"si\":256"), "\"si\" ist ung\xFCltig"},
        {With("\"si\":1", "\"si\":1.0"), "\"si\" ist ung\xFCltig"},
        {With("\"si\":1", "\"si\":-1"), "\"si\" ist ung\xFCltig"},
        {With("\"si\":1", "\"si\":01"), "kein g\xFCltiges JSON"},
        {With("+01:00", ""), "\"time\" ist keine g\xFCltige Zeit"},
        {With("2026-12-20", "2026-02-29"), "\"time\" ist keine g\xFCltige Zeit"},
        {With("10:15:00", "24:15:00"), "\"time\" ist keine g\xFCltige Zeit"},
        {With("+01:00", "+1:00"), "\"time\" ist keine g\xFCltige Zeit"},
        {With("\"sim\"", "\"" + std::string(256, 'x') + "\""),
         "\"line\" ist l\xE4nger als 255 Zeichen"},
        {With("\"sim\"", "\"x\",\"deep\":" + std::string(40, '[') + std::string(40, ']')),
         "kein g\xFCltiges JSON"},
        {With("\"sim\"", "\"x\",\"pad\":\"" + std::string(4096, ' ') + "\""),
         "l\xE4nger als 4096 Bytes"},
        // Bad UTF-8 counts as such only in a string where one is read.
        {kGood + "\"\xFF\"", "kein g\xFCltiges JSON"},
        {kGood + std::string(1, '\0'), "kein g\xFCltiges JSON"},
        {With("\"sim\"", "\"x\" \"\xFF\""), "kein g\xFCltiges JSON"},
        // A key twice is refused once its colon is read, whatever follows.
        {With("\"line\":\"sim\"", "\"line\":\"sim\",\"name\":\"\xFF\""),
         "Schl\xFCssel \"name\" doppelt"},
        {With("\"line\":\"sim\"", "\"line\":\"sim\",\"name\"\"x\""), "kein g\xFCltiges JSON"},
        {With("\"si\":1", "\"si\":1e999"), "\"si\" ist ung\xFCltig"},
        {With("\"si\":1", "\"si\":-1e999"), "\"si\" ist ung\xFCltig"},
    };
    for (const Case& c : aCases) {
        CallPayload p;
        std::string strWhy;
        EXPECT_FALSE(DecodeCallPayload(c.strJson, &p, &strWhy)) << c.strJson;
        EXPECT_EQ(strWhy, c.strWhy) << c.strJson;
    }
}

// Keys it does not know may hold any JSON value, numbers beyond a
// double's range and values nested up to the limit among them.
TEST(CallPayload, PassesOverAnyValueOfAnUnknownKey) {
    const std::string kGood = EncodeCallPayload(Sample());
    const std::string strIn = kGood.substr(0, kGood.size() - 1) +
                              ",\"big\":-1e999,\"long\":" + std::string(400, '9') +
                              ",\"deep\":" + std::string(17, '[') + std::string(17, ']') + "}";
    CallPayload p;
    std::string strWhy;
    ASSERT_TRUE(DecodeCallPayload(strIn, &p, &strWhy)) << strWhy;
    EXPECT_EQ(p, Sample());
    const std::string strDeeper = strIn.substr(0, strIn.size() - 1) +
                                  ",\"deeper\":" + std::string(17, '[') + "1" +
                                  std::string(17, ']') + "}";
    EXPECT_FALSE(DecodeCallPayload(strDeeper, &p, &strWhy));
    EXPECT_EQ(strWhy, "kein g\xFCltiges JSON");
}

TEST(CallPayload, TimesKeepTheirOffsetAndDate) {
    struct Case {
        int64_t nTime;
        int nOffset;
        std::string strText;
    };
    const std::vector<Case> aCases = {
        {0, 0, "1970-01-01T00:00:00+00:00"},
        {kTime, 120, "2026-12-20T11:15:00+02:00"},
        {1709164800, 0, "2024-02-29T00:00:00+00:00"},
        {1709164799, -60, "2024-02-28T22:59:59-01:00"},
        {4102444800, 0, "2100-01-01T00:00:00+00:00"},
        {-1, 0, "1969-12-31T23:59:59+00:00"},
        {13574563200, 0, "2400-02-29T00:00:00+00:00"},
        {-11670912000, 0, "1600-03-01T00:00:00+00:00"},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(wire::FormatCallTime(c.nTime, c.nOffset), c.strText);
        int64_t nTime = -1;
        int nOffset = -1;
        ASSERT_TRUE(wire::ParseCallTime(c.strText, &nTime, &nOffset)) << c.strText;
        EXPECT_EQ(nTime, c.nTime);
        EXPECT_EQ(nOffset, c.nOffset);
    }
}

}  // namespace
