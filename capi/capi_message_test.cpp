// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the message layer: fixed lengths, numbering, the bytes of the
// built messages, the readers on good and hostile input, party numbers.
#include "capi/capi_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capi/meldungs_ausgabe.h"
#include "testing/fake_trace_console.h"

namespace capi {
namespace {

// Turns a hex dump such as "0B 00" into the bytes 0x0B, 0x00. Blanks may stand anywhere because
// they are dropped before the digits are paired.
std::vector<uint8_t> Hex(const std::string& str) {
    std::vector<uint8_t> v;
    std::string digits;
    for (char c : str)
        if (c != ' ') digits += c;
    // The bound i + 1 drops a lone last digit without notice, so a dump with an odd number of
    // digits comes out one byte short instead of failing.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        v.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return v;
}

// One message buffer with its trace. The builders write into aBuf, and what they report through
// sink can be read in console.strText. console is declared before sink because sink is constructed
// from it, and members are built in declaration order.
struct Outgoing {
    uint8_t aBuf[kMaxMsgLen];
    FakeTraceConsole console;
    MeldungsAusgabe sink{console};
    // Filled with 0xEE rather than zero, so that a byte the builder never touched shows up:
    // RestZero() then fails, and a refused message is recognised by the 0xEE still standing in
    // aBuf[0].
    Outgoing() { std::memset(aBuf, 0xEE, sizeof aBuf); }
    // The result points into this object (aBuf and sink), so it may be used only while the
    // Outgoing lives. The application number 1 is what appears as "01 00" at offset 2 of the
    // expected dumps.
    OutgoingMessage Out(uint16_t wMsgNumber, bool bCAPI20 = false) {
        OutgoingMessage out;
        out.pWholeMsg = aBuf;
        out.wApplId = 1;
        out.wMsgNumber = wMsgNumber;
        out.bCAPI20 = bCAPI20;
        out.pFMeld = &sink;
        return out;
    }
    // Copies the first wLen bytes for comparing; wLen must not exceed kMaxMsgLen, as nothing
    // checks it here.
    std::vector<uint8_t> Bytes(uint16_t wLen) const { return {aBuf, aBuf + wLen}; }
    // True if the buffer is zero from nFrom up to kMaxMsgLen. Together with the 0xEE filling this
    // proves that a builder clears the whole buffer and not just the length of its message.
    bool RestZero(size_t nFrom) const {
        for (size_t i = nFrom; i < kMaxMsgLen; ++i)
            if (aBuf[i]) return false;
        return true;
    }
};

TEST(CalcMsgLength, FixedLengthsOfBothDriverKinds) {
    // w11 is the length expected for a 1.1 driver, w20 the one for a 2.0 driver. They differ for
    // two pairs here: CONNECT RESP (0x02, 3) with 11 and 19 bytes, and LISTEN REQ (0x05, 0) with
    // 17 and 26.
    struct Row {
        uint8_t cCommand, cSub;
        uint16_t w11, w20;
    };
    const Row rows[] = {
        {0x01, 0, 10, 10},
        {0x01, 3, 10, 10},
        {0x02, 3, 11, 19},
        {0x03, 3, 10, 10},
        {0x04, 0, 11, 11},
        {0x04, 3, 10, 10},
        {0x05, 0, 17, 26},
        {0x06, 0, 10, 10},
        {0x07, 0, 14, 14},
        {0x07, 3, 10, 10},
        {0x08, 3, 10, 10},
        {0x40, 0, 19, 19},
        {0x80, 0, 25, 25},
        {0x81, 0, 10, 10},
        {0x82, 0, 11, 11},
        {0x82, 3, 12, 12},
        {0x83, 3, 10, 10},
        {0x84, 0, 11, 11},
        {0x84, 3, 10, 10},
        {0x85, 0, 10, 10},
        {0x86, 0, 19, 19},
        {0x86, 3, 11, 11},
        // not fixed: CONNECT REQ, confirmations, indications, unknown codes
        {0x02, 0, 0xFFFF, 0xFFFF},
        {0x05, 1, 0xFFFF, 0xFFFF},
        {0x02, 2, 0xFFFF, 0xFFFF},
        {0x41, 0, 0xFFFF, 0xFFFF},
        {0x05, 0x80, 0xFFFF, 0xFFFF},
        {0xFF, 0, 0xFFFF, 0xFFFF},
    };
    // 0xFFFF is the answer for a pair without a fixed length, so a caller has to test for it
    // before using the result as a size. CONNECT REQ belongs there because its length depends on
    // the called number: 19 bytes without digits, 22 with three.
    for (const Row& r : rows) {
        EXPECT_EQ(CalcMsgLength(r.cCommand, r.cSub, false), r.w11)
            << int(r.cCommand) << "/" << int(r.cSub);
        EXPECT_EQ(CalcMsgLength(r.cCommand, r.cSub, true), r.w20)
            << int(r.cCommand) << "/" << int(r.cSub);
    }
}

TEST(CalcMsgLength, InvalidPairIsTracedOnlyWithSink) {
    FakeTraceConsole console;
    MeldungsAusgabe sink(console);
    EXPECT_EQ(CalcMsgLength(0x02, 0x00, false, &sink), 0xFFFF);
    EXPECT_EQ(CalcMsgLength(0xAB, 0x1C, false, &sink), 0xFFFF);
    // The two notices follow one another without a line break, and the codes are upper-case
    // hexadecimal without leading zeros: 0x00 is written as 0, 0xAB as AB.
    EXPECT_EQ(console.strText,
              "CalcMsgLength( 2, 0 ): ung\xFC"
              "ltige ArgumenteCalcMsgLength( AB, 1C ): ung\xFC"
              "ltige Argumente");
    // console.strText grows with each notice, so the valid call is checked by comparing the size
    // before and after it, not by expecting an empty text.
    size_t nBefore = console.strText.size();
    EXPECT_EQ(CalcMsgLength(0x02, 0x03, false, &sink), 11);
    EXPECT_EQ(console.strText.size(), nBefore) << "a valid pair writes nothing";
    EXPECT_EQ(CalcMsgLength(0x02, 0x00, false, nullptr), 0xFFFF);
}

// The number is the low 15 bits of the counter as it was before the call, and the counter itself
// runs on through 16 bits. Counter 0x8000 therefore gives 0 and 0x8001 gives 1.
TEST(MessageNumbers, RequestNumbersWrapAt0x8000AndThroughTheCounterWrap) {
    uint16_t wCounter = 0;
    EXPECT_EQ(NextRequestNumber(wCounter), 0);
    EXPECT_EQ(NextRequestNumber(wCounter), 1);
    wCounter = 0x7FFF;
    EXPECT_EQ(NextRequestNumber(wCounter), 0x7FFF);
    EXPECT_EQ(NextRequestNumber(wCounter), 0);
    EXPECT_EQ(NextRequestNumber(wCounter), 1);
    // At 0xFFFF both wraps fall together: the call returns 0x7FFF and leaves the counter at 0, so
    // the next number is 0 and the sequence has no gap or repetition there.
    wCounter = 0xFFFF;
    EXPECT_EQ(NextRequestNumber(wCounter), 0x7FFF);
    EXPECT_EQ(wCounter, 0);
    EXPECT_EQ(NextRequestNumber(wCounter), 0);
}

TEST(Builders, MonitorListenRequestIsByteExact) {
    Outgoing o;
    EXPECT_EQ(BuildListenReq(o.Out(0), 0, 0x3F, 0x0003, 0x00A2), 17);
    // After the 8-byte header come the controller (one byte), the info mask 0x3F in four bytes,
    // and the masks 0x0003 and 0x00A2 in two bytes each, low byte first: 8 + 1 + 4 + 2 + 2 = 17.
    EXPECT_EQ(o.Bytes(17), Hex("11 00 01 00 05 00 00 00 00 3F 00 00 00 03 00 A2 00"));
    EXPECT_TRUE(o.RestZero(17));
}

TEST(Builders, ListenRequestOfA20DriverCarriesTheCipMask) {
    Outgoing o;
    EXPECT_EQ(BuildListenReq(o.Out(4, true), 0, 0x3F, 0x0003, 0x00A2), 26);
    // In this layout the controller takes four bytes, and the mask 0x0003 does not appear. 0x00A2
    // is translated to the CIP mask 0x16: its bit 0x02 gives 0x12, and its bits 0x20 and 0x80 give
    // 0x04 each. The last six bytes stay zero.
    EXPECT_EQ(o.Bytes(26), Hex("1A 00 01 00 05 00 04 00 00 00 00 00 3F 00 00 00 16 00 00 00"
                               "00 00 00 00 00 00"));
    EXPECT_TRUE(o.RestZero(26));
    // The single bits are checked one by one, because in the combined mask 0x16 a lost 0x20 or
    // 0x80 would go unseen: both map to 0x04. Bit 0x01 has no counterpart and gives 0.
    EXPECT_EQ(CIPMaskFromSIMask(0x02), 0x12u);
    EXPECT_EQ(CIPMaskFromSIMask(0x20), 0x04u);
    EXPECT_EQ(CIPMaskFromSIMask(0x80), 0x04u);
    EXPECT_EQ(CIPMaskFromSIMask(0x10), 0x10u);
    EXPECT_EQ(CIPMaskFromSIMask(0x01), 0x00u);
}

TEST(Builders, ConnectRequestFor123) {
    Outgoing o;
    // The info mask 0xFFFFFFFF is not sent as it is but replaced by 0x3D, while the second call
    // shows another value, 0x12345678, passing unchanged. The EAZ 2 goes out as the character '2'
    // (0x32). The number's length byte 4 counts the type byte 0x81 and the three digits.
    EXPECT_EQ(BuildConnectReq(o.Out(7), 0, 0xFFFFFFFF, 1, 0, 2, "123"), 22);
    EXPECT_EQ(o.Bytes(22),
              Hex("16 00 01 00 02 00 07 00 00 83 3D 00 00 00 01 00 32 04 81 31 32 33"));
    EXPECT_TRUE(o.RestZero(22));
    // An empty number still sends its structure, length 1 with the type byte 0x81, which makes 19
    // the shortest CONNECT REQ. The same buffer is used again, so the digits of the longer message
    // before it have to be gone.
    EXPECT_EQ(BuildConnectReq(o.Out(8), 0, 0x12345678, 7, 3, 0, ""), 19);
    EXPECT_EQ(o.Bytes(19), Hex("13 00 01 00 02 00 08 00 00 83 78 56 34 12 07 03 30 01 81"));
}

TEST(Builders, CalledNumberMustFitTheMessage) {
    Outgoing o;
    // The limit follows from the message size: 19 bytes without digits plus 161 digits are exactly
    // the 180 bytes of kMaxMsgLen. The length byte at offset 17 then holds 162, the digits and the
    // type byte.
    std::string strFits(kMaxCalledDigits, '9');
    EXPECT_EQ(BuildConnectReq(o.Out(0), 0, 0x3D, 1, 0, 0, strFits.c_str()), kMaxMsgLen);
    EXPECT_EQ(o.aBuf[17], kMaxCalledDigits + 1);
    EXPECT_EQ(o.console.strText, "");

    // A second Outgoing is needed because the first buffer already holds a message; here the 0xEE
    // filling must survive. The refusal is told by the return value 0 and a notice in the trace.
    Outgoing o2;
    std::string strTooLong(kMaxCalledDigits + 1, '9');
    EXPECT_EQ(BuildConnectReq(o2.Out(0), 0, 0x3D, 1, 0, 0, strTooLong.c_str()), 0);
    EXPECT_EQ(o2.console.strText,
              "\n\n==> ConnectRequest(): Rufnummer mit 162 Ziffern passt nicht in die Message");
    EXPECT_EQ(o2.aBuf[0], 0xEE) << "a refused message leaves the buffer alone";
}

TEST(Builders, ResponsesAndRequestsInZeroedBuffer) {
    struct Case {
        const char* szName;
        // A plain function pointer, so the lambdas in the table must not capture anything; their
        // arguments are written as constants in the lambda itself.
        uint16_t (*pfnBuild)(const OutgoingMessage&);
        bool bCAPI20;
        const char* szHex;
    };
    const Case cases[] = {
        {"CONNECT RESP", [](const OutgoingMessage& o) { return BuildConnectResp(o, 0x0102, 1); },
         false, "0B 00 01 00 02 03 05 00 02 01 01"},
        {"CONNECT RESP 2.0",
         [](const OutgoingMessage& o) { return BuildConnectResp(o, 0x00030102, 3); }, true,
         "13 00 01 00 02 03 05 00 02 01 03 00 03 00 00 00 00 00 00"},
        {"DISCONNECT REQ",
         [](const OutgoingMessage& o) { return BuildDisconnectReq(o, 0x0102, 0x90); }, false,
         "0B 00 01 00 04 00 05 00 02 01 90"},
        {"INFO REQ", [](const OutgoingMessage& o) { return BuildInfoReq(o, 0x0102, 0x3F); }, false,
         "0E 00 01 00 07 00 05 00 02 01 3F 00 00 00"},
        {"SELECT_B2_PROTOCOL REQ",
         [](const OutgoingMessage& o) {
             // 130 is sent as a word (82 00), the values 3, 1, 8 and 2 as bytes, and a zero byte
             // closes the structure. That makes its length byte 7 and the message 8 + 2 + 1 + 1 +
             // 7 = 19 bytes.
             return BuildSelectB2ProtocolReq(o, 0x0102, 1, 130, 3, 1, 8, 2);
         },
         false, "13 00 01 00 40 00 05 00 02 01 01 07 82 00 03 01 08 02 00"},
        {"CONNECT_B3 REQ", [](const OutgoingMessage& o) { return BuildConnectB3Req(o, 0x0102); },
         false, "0B 00 01 00 82 00 05 00 02 01 00"},
        {"CONNECT_B3 RESP", [](const OutgoingMessage& o) { return BuildConnectB3Resp(o, 0x0201); },
         false, "0C 00 01 00 82 03 05 00 01 02 00 00"},
        {"DISCONNECT_B3 REQ",
         [](const OutgoingMessage& o) { return BuildDisconnectB3Req(o, 0x0201); }, false,
         "0B 00 01 00 84 00 05 00 01 02 00"},
        {"DATA_B3 REQ",
         [](const OutgoingMessage& o) { return BuildDataB3Req(o, 0x0201, 12, 0x00401000, 255); },
         false, "13 00 01 00 86 00 05 00 01 02 0C 00 00 10 40 00 FF 00 00"},
        {"DATA_B3 RESP", [](const OutgoingMessage& o) { return BuildDataB3Resp(o, 0x0201, 7); },
         false, "0B 00 01 00 86 03 05 00 01 02 07"},
        {"CONNECT_ACTIVE RESP",
         [](const OutgoingMessage& o) { return BuildSimpleMessage(o, 0x03, 0x03, 0x0102); }, false,
         "0A 00 01 00 03 03 05 00 02 01"},
        {"LISTEN_B3 REQ 2.0",
         [](const OutgoingMessage& o) { return BuildSimpleMessage(o, 0x81, 0x00, 0x00030102); },
         true, "0A 00 01 00 81 00 05 00 02 01 03 00"},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, so that zeros left by the case before cannot make RestZero()
        // succeed.
        Outgoing o;
        std::vector<uint8_t> want = Hex(c.szHex);
        uint16_t wLen = c.pfnBuild(o.Out(5, c.bCAPI20));
        EXPECT_EQ(wLen, o.aBuf[0] | (o.aBuf[1] << 8)) << c.szName;
        // The compare runs over the size of the expected dump and not over wLen, because the two
        // can differ: the last case returns 10 but lists 12 bytes, with the identifier written in
        // four.
        EXPECT_EQ(o.Bytes(uint16_t(want.size())), want) << c.szName;
        EXPECT_TRUE(o.RestZero(want.size())) << c.szName;
    }
}

TEST(Builders, SelectB3ProtocolNcpdLength) {
    NCPDValues ncpd;
    ncpd.wLIC = 1;
    ncpd.wHOC = 0x0203;
    {
        Outgoing o;
        // The length is passed by pointer because the builder may change it, and the caller's
        // variable keeps the change.
        uint8_t cNCPDLength = 13;
        EXPECT_EQ(BuildSelectB3ProtocolReq(o.Out(0), 0x0102, 4, &cNCPDLength, ncpd), 12);
        EXPECT_EQ(cNCPDLength, 0) << "protocol 4 forces the NCPD length to 0 for good";
        EXPECT_EQ(o.Bytes(12), Hex("0C 00 01 00 80 00 00 00 02 01 04 00"));
        EXPECT_TRUE(o.RestZero(12));
        // Protocol 2 would carry the NCPD, but the call before has left cNCPDLength at 0, so the
        // message again has 12 bytes. A caller that wants the NCPD back must set the length anew.
        EXPECT_EQ(BuildSelectB3ProtocolReq(o.Out(1), 0x0102, 2, &cNCPDLength, ncpd), 12);
    }
    {
        Outgoing o;
        uint8_t cNCPDLength = 13;
        // The 12 bytes up to the length byte plus 13 bytes of NCPD give 25. wLIC leads the
        // structure as 01 00, and wHOC stands near its end as 03 02; the closing 08 is not set by
        // this test but comes with the NCPDValues object.
        EXPECT_EQ(BuildSelectB3ProtocolReq(o.Out(0), 0x0102, 2, &cNCPDLength, ncpd), 25);
        EXPECT_EQ(cNCPDLength, 13);
        EXPECT_EQ(o.Bytes(25), Hex("19 00 01 00 80 00 00 00 02 01 02 0D 01 00 00 00 00 00 00 00"
                                   "00 00 03 02 08"));
    }
}

TEST(Readers, ConnectIndOf20Bytes) {
    std::vector<uint8_t> m = Hex("14 00 01 00 02 02 05 00 02 01 00 01 01 33 05 21 31 32 33 34");
    CAPIMessageHeader h = ReadHeader(m.data(), m.size());
    EXPECT_TRUE(h.bValid);
    EXPECT_EQ(h.wLength, 20);
    EXPECT_EQ(h.wMsgNumber, 5);
    EXPECT_EQ(h.cCommand, CMD_CONNECT);
    EXPECT_EQ(h.cSubCommand, SUB_IND);
    // The 1.1 layout after the header: PLCI in two bytes, controller, SI, additional SI and EAZ in
    // one byte each, then the calling number at offset 14. Its length 5 covers the type byte 0x21
    // and four digits.
    ConnectIndParams p = ReadConnectInd(m.data(), m.size(), false);
    EXPECT_TRUE(p.bComplete);
    EXPECT_EQ(p.dwPLCI, 0x0102u);
    EXPECT_EQ(p.cController, 0);
    EXPECT_EQ(p.cSI, 1);
    EXPECT_EQ(p.cAddSI, 1);
    EXPECT_EQ(p.cEAZ, '3');
    EXPECT_STREQ(p.szDigits, "1234");
    EXPECT_STREQ(p.szTypeText, " nationale Nr ISDN Nr");

    // Its response carries the indication's number.
    Outgoing o;
    EXPECT_EQ(BuildConnectResp(o.Out(h.wMsgNumber), p.dwPLCI, 0), 11);
    EXPECT_EQ(o.Bytes(11), Hex("0B 00 01 00 02 03 05 00 02 01 00"));
}

TEST(Readers, ConnectIndOfA20Driver) {
    struct Case {
        const char* szHex;
        uint16_t wCIP;
        uint8_t cSI;
        const char* szDigits;
    };
    // The 2.0 layout has a four-byte PLCI, the CIP at offset 12, the called number at 14 and the
    // calling number behind it, whose second byte 0x80 is not taken for a digit. An empty calling
    // number gives "<unbekannt>", one with just a type byte gives an empty text.
    const Case cases[] = {
        {"17 00 01 00 02 02 09 00 02 01 03 00 10 00 02 80 35 05 21 80 31 32 33", 16, 1, "123"},
        {"17 00 01 00 02 82 09 00 02 01 03 00 03 00 02 80 35 05 21 80 31 32 33", 3, 7, "123"},
        {"12 00 01 00 02 82 09 00 02 01 03 00 02 00 00 00", 2, 7, "<unbekannt>"},
        {"13 00 01 00 02 82 09 00 02 01 03 00 01 00 00 01 21", 1, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> m = Hex(c.szHex);
        // The length byte written in the dumps is replaced by the true size, so the value listed
        // there does not matter; the third dump says 0x12 but has 16 bytes.
        m[0] = uint8_t(m.size());
        ConnectIndParams p = ReadConnectInd(m.data(), m.size(), true);
        EXPECT_EQ(p.dwPLCI, 0x00030102u) << c.szHex;
        EXPECT_EQ(p.wCIP, c.wCIP) << c.szHex;
        EXPECT_EQ(p.cSI, c.cSI) << c.szHex;
        EXPECT_EQ(p.cAddSI, 0) << c.szHex;
        EXPECT_EQ(p.cEAZ, 0) << c.szHex;
        EXPECT_STREQ(p.szDigits, c.szDigits) << c.szHex;
        EXPECT_STREQ(p.szTypeText, " --") << c.szHex;
    }
}

TEST(Readers, HostileConnectIndStaysInsideTheMessage) {
    // The calling number promises 30 bytes, the message ends after 3 of them.
    std::vector<uint8_t> m = Hex("13 00 01 00 02 02 05 00 02 01 00 01 00 33 1E 21 31 32 33 99 99");
    // The length word 0x13 ends the message after the digit 3, so the two bytes 99 that follow in
    // the buffer must not turn up in szDigits.
    ConnectIndParams p = ReadConnectInd(m.data(), m.size(), false);
    EXPECT_FALSE(p.bComplete);
    EXPECT_STREQ(p.szDigits, "123");

    // 60 digits are cut to the 39 the buffer holds.
    std::vector<uint8_t> l = Hex("00 00 01 00 02 02 05 00 02 01 00 01 00 33 3D 21");
    l.insert(l.end(), 60, '7');
    l[0] = uint8_t(l.size());
    p = ReadConnectInd(l.data(), l.size(), false);
    // bComplete speaks of the message, not of the destination: the structure lies wholly inside
    // the message, so it stays true although the text was cut.
    EXPECT_TRUE(p.bComplete);
    EXPECT_EQ(std::string(p.szDigits), std::string(39, '7'));

    // The length word bounds the read even when more bytes follow.
    std::vector<uint8_t> s = Hex("0E 00 01 00 02 02 05 00 02 01 00 01 01 33 05 21 31 32 33 34");
    p = ReadConnectInd(s.data(), s.size(), false);
    EXPECT_FALSE(p.bComplete);
    // With a length word of 14 the EAZ at offset 13 is the last byte that may be read. The number
    // would begin at offset 14, so it counts as unknown although its bytes are there.
    EXPECT_EQ(p.cEAZ, '3');
    EXPECT_STREQ(p.szDigits, "<unbekannt>");

    // So do the readable bytes the caller names, and the 180-byte maximum.
    p = ReadConnectInd(m.data(), 11, false);
    EXPECT_FALSE(p.bComplete);
    EXPECT_EQ(p.dwPLCI, 0x0102u);
    // The 11 bytes cover PLCI and controller but not the SI at offset 11, which therefore keeps 0
    // although the message holds a 1 there.
    EXPECT_EQ(p.cSI, 0);
    std::vector<uint8_t> big(300, 0x41);
    big[0] = 0xFF;
    big[1] = 0xFF;
    // The calling number at offset 14 now promises 255 bytes. The vector has 300, so the read
    // would stay inside it; what makes the message incomplete is the bound of 180.
    big[14] = 0xFF;
    EXPECT_EQ(ReadHeader(big.data(), big.size()).nBound, kMaxMsgLen);
    p = ReadConnectInd(big.data(), big.size(), false);
    EXPECT_FALSE(p.bComplete);

    // A length word below 8 makes nothing readable.
    std::vector<uint8_t> t = Hex("07 00 01 00 02 02 05 00 02 01");
    EXPECT_FALSE(ReadHeader(t.data(), t.size()).bValid);
    // Two identifier bytes do follow the header here, but without a valid header they are not read
    // and wId stays 0.
    EXPECT_EQ(ReadIdInfo(t.data(), t.size()).wId, 0);
    EXPECT_FALSE(ReadHeader(nullptr, 0).bValid);
}

TEST(Readers, ConfirmationsAndIndications) {
    std::vector<uint8_t> m = Hex("0C 00 01 00 04 02 09 00 02 01 80 34");
    IdInfoParams d = ReadIdInfo(m.data(), m.size());
    EXPECT_TRUE(d.bComplete);
    EXPECT_EQ(d.wId, 0x0102);
    EXPECT_EQ(d.wInfo, 0x3480);

    m = Hex("0B 00 01 00 05 01 00 00 00 02 32");
    ListenConfParams l = ReadListenConf(m.data(), m.size(), false);
    EXPECT_TRUE(l.bComplete);
    EXPECT_EQ(l.wInfo, 0x3202);
    // The 2.0 form has the controller in four bytes, which moves the info word from offset 9 to
    // offset 12; the flag passed to ReadListenConf() has to match the driver.
    m = Hex("0E 00 01 00 05 81 00 00 01 00 00 00 02 32");
    l = ReadListenConf(m.data(), m.size(), true);
    EXPECT_TRUE(l.bComplete);
    EXPECT_EQ(l.dwController, 1u);
    EXPECT_EQ(l.wInfo, 0x3202);

    m = Hex("0F 00 01 00 07 02 03 00 02 01 24 00 02 41 42");
    InfoIndParams i = ReadInfoInd(m.data(), m.size());
    EXPECT_TRUE(i.bComplete);
    EXPECT_EQ(i.wInfoNumber, 0x0024);
    // ASSERT rather than EXPECT, because the next check reads pData[1] and must not run if fewer
    // bytes are there.
    ASSERT_EQ(i.element.nAvail, 2);
    EXPECT_EQ(i.element.pData[1], 0x42);
    // With one byte cut off, cLen still reports the promised 2 while nAvail drops to 1. Code that
    // walks through pData has to go by nAvail.
    i = ReadInfoInd(m.data(), 14);
    EXPECT_FALSE(i.bComplete);
    EXPECT_EQ(i.element.cLen, 2);
    EXPECT_EQ(i.element.nAvail, 1);

    m = Hex("10 00 01 00 82 01 03 00 02 01 01 02 00 00");
    m[0] = uint8_t(m.size());
    ConnectB3ConfParams c = ReadConnectB3Conf(m.data(), m.size());
    EXPECT_EQ(c.wPLCI, 0x0102);
    EXPECT_EQ(c.wNCCI, 0x0201);
    EXPECT_EQ(c.wInfo, 0);

    // This indication names the NCCI first and the PLCI second, the reverse of the confirmation
    // checked before it.
    m = Hex("0C 00 01 00 82 02 03 00 01 02 02 01");
    ConnectB3IndParams b = ReadConnectB3Ind(m.data(), m.size());
    EXPECT_EQ(b.wNCCI, 0x0201);
    EXPECT_EQ(b.wPLCI, 0x0102);

    m = Hex("0D 00 01 00 86 01 03 00 01 02 07 03 20");
    DataB3ConfParams dc = ReadDataB3Conf(m.data(), m.size());
    EXPECT_EQ(dc.cBlockNumber, 7);
    EXPECT_EQ(dc.wInfo, 0x2003);

    m = Hex("11 00 01 00 86 02 03 00 01 02 0C 00 00 10 40 00 05");
    DataB3IndParams di = ReadDataB3Ind(m.data(), m.size());
    EXPECT_TRUE(di.bComplete);
    EXPECT_EQ(di.wDataLength, 12);
    EXPECT_EQ(di.dwData, 0x00401000u);
    EXPECT_EQ(di.cBlockNumber, 5);

    // The data carries no length of its own: it is what remains after the PLCI up to the end of
    // the message, here 13 - 10 = 3 bytes.
    m = Hex("0D 00 01 00 08 02 03 00 02 01 61 62 63");
    DataIndParams da = ReadDataInd(m.data(), m.size());
    EXPECT_EQ(da.wPLCI, 0x0102);
    ASSERT_EQ(da.nDataLen, 3);
    EXPECT_EQ(da.pData[0], 'a');

    m = Hex("10 00 01 00 03 02 03 00 02 01 04 21 31 32 33");
    m[0] = uint8_t(m.size());
    ConnectActiveIndParams a = ReadConnectActiveInd(m.data(), m.size());
    EXPECT_EQ(a.wPLCI, 0x0102);
    EXPECT_STREQ(a.szDigits, "123");
}

TEST(Readers, Capi20CommandAndSubcommand) {
    std::vector<uint8_t> m = Hex("0C 00 01 00 08 82 03 00 02 01 00 00");
    // The 1.1 call has to come first, since the 2.0 call overwrites the command byte in m. After
    // that rewriting the message reads as INFO (0x07).
    EXPECT_EQ(AdaptReceivedCommand(m.data(), m.size(), false), CMD_DATA);
    EXPECT_EQ(m[4], 0x08);
    EXPECT_EQ(AdaptReceivedCommand(m.data(), m.size(), true), CMD_INFO);
    EXPECT_EQ(m[4], 0x07) << "rewritten in the message itself";
    EXPECT_EQ(DispatchSubCommand(0x82, true), SUB_IND);
    EXPECT_EQ(DispatchSubCommand(0x82, false), 0x82);
}

TEST(Readers, CompletenessOfTheFixedFieldsByMessageKind) {
    struct Case {
        const char* szHex;  // the length word is set from the bytes
        bool bCAPI20;
        bool bComplete;
    };
    // The fifth dump shows why the layout matters. Read as 2.0, its 15 bytes give the PLCI at 8 to
    // 11, the CIP at 12 and an empty called number at 14, so the calling number would start at
    // offset 15, behind the end.
    const Case cases[] = {
        {"00 00 01 00 02 01 00 00 01 01 00 00", false, true},
        {"00 00 01 00 02 01 00 00 01 01", false, false},  // CONNECT CONF without info
        {"00 00 01 00 02 02 05 00", false, false},        // CONNECT IND without parameters
        {"00 00 01 00 02 02 05 00 02 01 00 01 00 33 00", false, true},
        // the 1.1 CONNECT IND read in the 2.0 layout runs past its end
        {"00 00 01 00 02 02 05 00 02 01 00 01 00 33 00", true, false},
        {"00 00 01 00 02 82 05 00 01 02 03 00 03 00 00 00", true, true},
        {"00 00 01 00 05 81 00 00 00 00 00 00 00 00", true, true},
        {"00 00 01 00 05 81 00 00 00 00 00", true, false},  // LISTEN CONF, 1.1 size
        // a 2.0 driver's INFO (0x08) is read as INFO IND, not as DATA IND
        {"00 00 01 00 08 82 03 00 02 01", true, false},
        {"00 00 01 00 08 02 03 00 02 01", false, true},
        {"00 00 01 00 86 02 03 00 01 02 0C 00 00 10 40 00", false, false},
        {"00 00 01 00 86 02 03 00 01 02 0C 00 00 10 40 00 05", false, true},
        // pairs the program does not read, and an empty CONNECT_B3_ACTIVE RESP
        {"00 00 01 00 06 01 00 00", false, true},
        {"00 00 01 00 83 03 00 00", false, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> m = Hex(c.szHex);
        m[0] = uint8_t(m.size());
        EXPECT_EQ(ReceivedFieldsComplete(m.data(), m.size(), c.bCAPI20), c.bComplete) << c.szHex;
    }
    // The pair 0x06/0x01 counts as complete in the table above with 8 bytes; with 7 it does not,
    // because the header itself is cut.
    std::vector<uint8_t> t = Hex("07 00 01 00 06 01 00");
    EXPECT_FALSE(ReceivedFieldsComplete(t.data(), t.size(), false)) << "no header";
}

TEST(PartyNumber, TypeTextsAndEmptyStructures) {
    struct Case {
        const char* szHex;
        const char* szDigits;
        const char* szType;
    };
    // The type byte gives both halves of the text: bits 4 to 6 the kind of number, the low four
    // bits the plan. 0x21 is national and ISDN, and 0x81 reads like 0x01, so the top bit has no
    // influence. The backslash in "(?\?)" keeps the compiler from seeing a trigraph.
    const Case cases[] = {
        {"00", "<unbekannt>", " --"},
        {"04 21 31 32 33", "123", " nationale Nr ISDN Nr"},
        {"03 11 34 39", "49", " internat. Nr ISDN Nr"},
        {"02 40 39", "9", " ?? unbek. Nr"},
        {"02 03 39", "9", " unbek. Nr (?\?)"},
        {"01 00", "", " unbek. Nr unbek. Nr"},
        {"01 81", "", " unbek. Nr ISDN Nr"},
        {"05 21", "", " nationale Nr ISDN Nr"},  // clipped to the one byte there
        {"03", "<unbekannt>", " --"},            // no content byte inside the message
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> s = Hex(c.szHex);
        char szDigits[kPartyDigitsSize];
        char szType[kPartyTypeSize];
        DecodePartyNumber(s.data(), s.size(), szDigits, szType);
        EXPECT_STREQ(szDigits, c.szDigits) << c.szHex;
        EXPECT_STREQ(szType, c.szType) << c.szHex;
    }
}

TEST(PartyNumber, ControlBytesBecomeQuestionMarks) {
    // ESC [ 2 J (clear the terminal), NUL, BEL, DEL; bytes from 0x80 on are
    // Windows-1252 text and stay.
    const std::string strExpected = "0?[2J?1?\xFC\x80?9";
    // The length 0x0D covers the type byte and 12 characters, and the expected text has 12 as
    // well: a control byte is replaced, not dropped. For the NUL this also matters because it
    // would otherwise end the text after "0?[2J".
    std::vector<uint8_t> s = Hex("0D 21 30 1B 5B 32 4A 00 31 07 FC 80 7F 39");
    char szDigits[kPartyDigitsSize];
    char szType[kPartyTypeSize];
    DecodePartyNumber(s.data(), s.size(), szDigits, szType);
    EXPECT_EQ(std::string(szDigits), strExpected);

    // The same where a CONNECT IND is read, in both layouts.
    std::vector<uint8_t> m = Hex("00 00 01 00 02 02 05 00 02 01 00 01 00 33");
    m.insert(m.end(), s.begin(), s.end());
    m[0] = uint8_t(m.size());
    ConnectIndParams p = ReadConnectInd(m.data(), m.size(), false);
    EXPECT_TRUE(p.bComplete);
    EXPECT_EQ(std::string(p.szDigits), strExpected);
    std::vector<uint8_t> m20 = Hex("00 00 01 00 02 82 09 00 02 01 03 00 10 00 00 0E 21 80");
    // The first two bytes of s, length and type, are skipped because m20 already ends with its
    // own: 0x0E, 0x21 and the extra byte 0x80. The length is one higher than in s for that extra
    // byte.
    m20.insert(m20.end(), s.begin() + 2, s.end());
    m20[0] = uint8_t(m20.size());
    p = ReadConnectInd(m20.data(), m20.size(), true);
    EXPECT_TRUE(p.bComplete);
    EXPECT_EQ(std::string(p.szDigits), strExpected);
}

TEST(FarPointers, LiesWithinTheBuffer) {
    uint8_t aBuf[100] = {};
    EXPECT_TRUE(LiesWithin(aBuf, 100, aBuf, 100));
    EXPECT_TRUE(LiesWithin(aBuf + 90, 10, aBuf, 100));
    // An empty range right at the end of the buffer still counts as inside.
    EXPECT_TRUE(LiesWithin(aBuf + 100, 0, aBuf, 100));
    EXPECT_FALSE(LiesWithin(aBuf + 90, 11, aBuf, 100));
    // Adding this length to the start would wrap around to the start of the buffer and seem to
    // fit, so the check cannot rely on a plain sum of address and length.
    EXPECT_FALSE(LiesWithin(aBuf + 1, SIZE_MAX, aBuf, 100));
    EXPECT_FALSE(LiesWithin(aBuf, 2, aBuf + 1, 99));
    // A null pointer is refused even with length 0, unlike the empty range at the end of the
    // buffer.
    EXPECT_FALSE(LiesWithin(nullptr, 0, aBuf, 100));
}

}  // namespace
}  // namespace capi
