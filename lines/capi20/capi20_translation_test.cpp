// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 2.0 messages of the libcapi20 line, byte for byte in both
// directions, and the value tables between CAPI 1.1 and 2.0.
#include "lines/capi20/capi20_translation.h"

#include <gtest/gtest.h>

#include <vector>

namespace lines {
namespace {

// Taking int lets hex numbers and character literals stand in one list without narrowing errors;
// the cast brings each back to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> a) {
    std::vector<uint8_t> v;
    for (int c : a) v.push_back(uint8_t(c));
    return v;
}

// A message that Write refuses has length 0 and shows up as an empty vector. The buffer is far
// larger than the longest message written here, 30 bytes.
std::vector<uint8_t> Written(const Message20& m) {
    uint8_t a[180];
    size_t n = Capi20Translation::Write(m, a, sizeof a);
    return std::vector<uint8_t>(a, a + n);
}

// Each expected array starts with the length word, low byte first, so a field added, lost or
// resized in Write shows up in the first byte as well as further on.
TEST(Capi20Translation, RequestsAndResponsesAreWrittenByteForByte) {
    Message20 listen;
    listen.cCmd = k20Listen;
    listen.cSub = k20Req;
    listen.wApplId = 1;
    listen.dwId = 1;
    listen.dwInfoMask = 0x3F;
    listen.dwCIPMask = Capi20Translation::CIPMask(0x0082);
    // 26 bytes (0x1a): the header's 12, three masks of 4, and two empty structures. The CIP mask
    // 0x0001001E appears as 0x1e, 0, 1, 0.
    EXPECT_EQ(Written(listen), Bytes({0x1a, 0, 1, 0,    0x05, 0x80, 0, 0, 1, 0, 0, 0, 0x3f,
                                      0,    0, 0, 0x1e, 0,    1,    0, 0, 0, 0, 0, 0, 0}));

    Message20 reject;
    reject.cCmd = k20Connect;
    reject.cSub = k20Resp;
    reject.wApplId = 1;
    reject.wMsgNr = 0;
    reject.dwId = 0x0101;
    reject.wInfo = Capi20Translation::kReject20Ignore;
    // Without a B protocol its structure is one zero byte, which makes 19 bytes: 12 header, 2
    // reject, 1 B protocol, 4 empty structures.
    EXPECT_EQ(Written(reject),
              Bytes({0x13, 0, 1, 0, 0x02, 0x83, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));

    // The copy keeps the header, so the two messages differ in the reject word and the B protocol.
    // The latter is now a length byte of 9 and nine zeros, which turns 19 bytes into 28.
    Message20 accept = reject;
    accept.wInfo = Capi20Translation::Reject(0);
    Capi20Translation::BProtocol(1, 4, accept);  // X.75, transparent
    EXPECT_EQ(Written(accept), Bytes({0x1c, 0, 1, 0, 0x02, 0x83, 0, 0, 1, 1, 0, 0, 0, 0,
                                      9,    0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0}));

    Message20 connect;
    connect.cCmd = k20Connect;
    connect.cSub = k20Req;
    connect.wApplId = 2;
    connect.wMsgNr = 1;
    connect.dwId = 1;
    connect.wCIP = Capi20Translation::CIP(7);
    connect.nrCalled = {true, 0x01, "12345"};
    // SI 7 became CIP 2, and the number's length byte is 6: the type octet, sent as 0x81, and five
    // digits.
    EXPECT_EQ(Written(connect), Bytes({0x1d, 0,   2,   0,   0x02, 0x80, 1, 0, 1, 0, 0, 0, 2, 0, 6,
                                       0x81, '1', '2', '3', '4',  '5',  0, 0, 0, 0, 0, 0, 0, 0}));

    Message20 data;
    data.cCmd = k20DataB3;
    data.cSub = k20Req;
    data.wApplId = 1;
    data.wMsgNr = 0x30;
    data.dwId = 0x00010101;
    data.wDataLen = 4;
    data.wHandle = 0x55;
    EXPECT_EQ(Written(data), Bytes({0x16, 0, 1, 0, 0x86, 0x80, 0x30, 0,    1, 1, 1,
                                    0,    0, 0, 0, 0,    4,    0,    0x55, 0, 0, 0}));
    // Setting the pointer alone switches the same request from 22 to 30 bytes.
    data.qwData = 0x000055f78b0750f8ull;
    EXPECT_EQ(Written(data).size(), 30u);

    Message20 resp;
    resp.cCmd = k20DataB3;
    resp.cSub = k20Resp;
    resp.wApplId = 1;
    resp.dwId = 0x00010101;
    resp.wHandle = 0x1234;
    EXPECT_EQ(Written(resp), Bytes({0x0e, 0, 1, 0, 0x86, 0x83, 0, 0, 1, 1, 1, 0, 0x34, 0x12}));
    resp.cSub = k20Ind;  // indications are never written
    EXPECT_TRUE(Written(resp).empty());
}

TEST(Capi20Translation, ConfirmationsAndIndicationsAreReadWithinTheirLength) {
    // CONNECT IND: PLCI 0x101, CIP 16, called "12345", calling "0891234567".
    const auto ind =
        Bytes({0x2d, 0,   9,   0,   0x02, 0x82, 0x01, 0x40, 1,    1,    0,   0,   0x10, 0,    6,
               0x81, '1', '2', '3', '4',  '5',  0x0c, 0x01, 0x80, '0',  '8', '9', '1',  '2',  '3',
               '4',  '5', '6', '7', 0,    0,    3,    0x80, 0x90, 0xa3, 0,   2,   0x91, 0x81, 0});
    Message20 m;
    // The 45 bytes go on behind the calling number with structures that Read passes over.
    ASSERT_TRUE(Capi20Translation::Read(ind.data(), ind.size(), m));
    EXPECT_EQ(m.dwId, 0x101u);
    EXPECT_EQ(Capi20Translation::SI(m.wCIP), 1);
    EXPECT_EQ(Capi20Translation::EAZ(m.nrCalled), '5');
    // The extension bit of 0x01 is clear, so the following 0x80 is the presentation octet and must
    // not turn up among the digits.
    EXPECT_EQ(m.nrCalling.cType, 0x01);
    EXPECT_EQ(m.nrCalling.strDigits, "0891234567");
    // Cut inside the calling number: its fixed fields are not all there.
    EXPECT_FALSE(Capi20Translation::Read(ind.data(), 26, m));

    // DATA_B3 IND as libcapi20 rewrites it: 30 bytes, the 64-bit pointer.
    const auto data =
        Bytes({0x1e, 0, 1, 0, 0x86, 0x82, 3, 0x40, 1,    1,    1,    0,    0,    0, 0,
               0,    5, 0, 3, 0,    0,    0, 0xf8, 0x50, 0x07, 0x8b, 0xf7, 0x55, 0, 0});
    // A fresh message, so that the pointer checked below can come from these bytes alone.
    Message20 d;
    ASSERT_TRUE(Capi20Translation::Read(data.data(), data.size(), d));
    EXPECT_EQ(d.wDataLen, 5);
    EXPECT_EQ(d.wHandle, 3);
    // The last eight bytes are two dwords, low one first: 0x8b0750f8, then 0x000055f7.
    EXPECT_EQ(d.qwData, 0x000055f78b0750f8ull);

    const auto disc = Bytes({0x0e, 0, 9, 0, 0x04, 0x82, 0x02, 0x40, 1, 1, 0, 0, 0x90, 0x34});
    ASSERT_TRUE(Capi20Translation::Read(disc.data(), disc.size(), m));
    // 0x90, 0x34 is the word 0x3490, whose cause 16 is normal clearing.
    EXPECT_EQ(Capi20Translation::Reason(m.wInfo), 0x3480);
    // A length word beyond the bytes given reads no further than them.
    auto longer = disc;
    // The length word now claims 180 bytes while 12 are passed: the header still fits, but the
    // reason word behind it does not.
    longer[0] = 0xb4;
    EXPECT_FALSE(Capi20Translation::Read(longer.data(), 12, m));
}

TEST(Capi20Translation, ValueTables) {
    // The mask direction is one to many. SI 1 opens three CIP values, SI 5 and SI 7 open the same
    // two, and bit 0 opens none.
    EXPECT_EQ(Capi20Translation::CIPMask(0x0002), (1u << 1) | (1u << 4) | (1u << 16));
    EXPECT_EQ(Capi20Translation::CIPMask(0x0010), 1u << 4);
    EXPECT_EQ(Capi20Translation::CIPMask(0x0020), (1u << 2) | (1u << 3));
    EXPECT_EQ(Capi20Translation::CIPMask(0x0080), (1u << 2) | (1u << 3));
    EXPECT_EQ(Capi20Translation::CIPMask(0x0001), 0u);
    // The way back picks one SI per CIP: 2 and 3 give 7 although SI 5 opens them as well, and 4
    // gives 1 although SI 4 opens it.
    for (uint16_t wCIP : {2, 3}) EXPECT_EQ(Capi20Translation::SI(wCIP), 7);
    for (uint16_t wCIP : {0, 1, 4, 16, 17}) EXPECT_EQ(Capi20Translation::SI(wCIP), 1);
    EXPECT_EQ(Capi20Translation::Reject(0), 0);
    EXPECT_EQ(Capi20Translation::Reject(1), 3);  // busy
    // Pairs of 2.0 reason and expected 1.1 word. The first two lie outside 0x34xx and pass
    // through; 0x34A2 is cause 34, no channel; 0x34D8 (88) and 0x3495 (21) have no entry and take
    // the default.
    const std::pair<uint16_t, uint16_t> kReasons[] = {
        {0x0000, 0x0000}, {0x3301, 0x3301}, {0x3490, 0x3480}, {0x3491, 0x34BB},
        {0x3492, 0x34BA}, {0x3493, 0x34BA}, {0x34A2, 0x348A}, {0x349A, 0x3480},
        {0x3481, 0x34B5}, {0x34D8, 0x34BE}, {0x3495, 0x34BE}};
    for (auto [w20, w11] : kReasons) EXPECT_EQ(Capi20Translation::Reason(w20), w11) << w20;
    // Digits earlier in the number do not count when the last character is not one.
    wire::PartyNumber nr{true, 0x81, "1234x"};
    EXPECT_EQ(Capi20Translation::EAZ(nr), 0);
}

}  // namespace
}  // namespace lines
