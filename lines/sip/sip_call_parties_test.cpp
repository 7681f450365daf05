// SPDX-License-Identifier: GPL-3.0-or-later
// The caller and the called number as an INVITE's headers give them, read
// from whole messages through sofia-sip's parser.
#include "lines/sip/sip_call_parties.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs whole INVITE texts through ReadCallPartiesOfMessage, so that sofia-sip's parsing and the
// reading of the headers are tested together. Invite puts the headers under test between a fixed
// start and a closing Content-Length. The first test walks a table of From, identity and privacy
// headers with the expected caller; the second feeds overlong and broken headers and checks the
// bounds and the empty results.
std::string Invite(const std::string& strHeaders) {
    return "INVITE sip:rufwacht@127.0.0.1:5070 SIP/2.0\r\n"
           "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-1\r\n"
           "Max-Forwards: 70\r\n"
           "Call-ID: c1@127.0.0.1\r\n"
           "CSeq: 1 INVITE\r\n" +
           strHeaders + "Content-Length: 0\r\n\r\n";
}

// Kept apart from Invite so that a test can send a To of its own or none at all.
const std::string kTo = "To: <sip:4930123455@fritz.box>\r\n";

TEST(SipCallParties, TheCallerComesFromTheFirstHeaderThatCarriesANumber) {
    struct Case {
        // Complete header lines, each with its own CRLF, because Invite pastes them in unchanged.
        const char* pszHeaders;
        const char* pszCaller;
        bool bWithheld;
    } aCases[] = {
        {"From: \"Meier\" <sip:0301234567@fritz.box>;tag=1\r\n", "0301234567", false},
        {"From: <sip:%2B49301234567@fritz.box;user=phone>;tag=1\r\n", "+49301234567", false},
        {"From: <sip:+49-30-123(4)567;npdi;rn=+4930@h>;tag=1\r\n", "+49301234567", false},
        {"From: <tel:+49301234567;phone-context=x>;tag=1\r\n", "+49301234567", false},
        // P-Asserted-Identity wins over From, Remote-Party-ID over From.
        {"From: <sip:21@fritz.box>;tag=1\r\n"
         "P-Asserted-Identity: <sip:alice@x>, <tel:+4989111>\r\n"
         "Remote-Party-ID: <sip:0302222@x>\r\n",
         "+4989111", false},
        {"From: <sip:21@fritz.box>;tag=1\r\nRemote-Party-ID: \"X\" "
         "<sip:0302222@x>;party=calling\r\n",
         "0302222", false},
        // Withheld, also where the trusted network still carries the number.
        {"From: <sip:anonymous@anonymous.invalid>;tag=1\r\n", "", true},
        {"From: \"Anonymous\" <sip:Unknown@fritz.box>;tag=1\r\n", "", true},
        {"From: <sip:0301234567@fritz.box>;tag=1\r\nPrivacy: id\r\n"
         "P-Asserted-Identity: <sip:0301234567@x>\r\n",
         "", true},
        {"From: <sip:0301234567@fritz.box>;tag=1\r\n"
         "Remote-Party-ID: <sip:0301234567@x>;privacy=full\r\n",
         "", true},
        // Not a number: no digits, and no withheld call either.
        {"From: <sip:alice@fritz.box>;tag=1\r\n", "", false},
        {"From: <sip:030%00123@fritz.box>;tag=1\r\n", "", false},
        {"From: <sip:030%0d%0a123@fritz.box>;tag=1\r\n", "", false},
        {"From: <sip:030%zz@fritz.box>;tag=1\r\n", "", false},
        {"From: <sip:+@fritz.box>;tag=1\r\n", "", false},
        {"From: <sip:03+0@fritz.box>;tag=1\r\n", "", false},
    };
    for (const Case& c : aCases) {
        // Each row gets the same To, so the called number must come out for withheld and
        // unreadable callers as well.
        const lines::SipCallParties p = lines::ReadCallPartiesOfMessage(Invite(c.pszHeaders + kTo));
        // The headers are printed on a failure, as they are what tells one row from another.
        EXPECT_EQ(p.strCaller, c.pszCaller) << c.pszHeaders;
        EXPECT_EQ(p.bWithheld, c.bWithheld) << c.pszHeaders;
        EXPECT_EQ(p.strCalled, "4930123455") << c.pszHeaders;
    }
}

TEST(SipCallParties, HostileHeadersGiveBoundedTextsAndNoNumber) {
    // Both lengths lie far above kMaxText, and all characters are digits, so the texts stay valid
    // numbers after the cut and only the bound shortens them.
    const std::string strLong(100000, '7');
    const std::string strThousand(1000, '5');
    lines::SipCallParties p = lines::ReadCallPartiesOfMessage(
        Invite("From: <sip:" + strThousand + "@x>;tag=1\r\nTo: <sip:" + strLong + "@x>\r\n"));
    // The number is read whole here; the face keeps its first digits.
    EXPECT_EQ(p.strCaller.size(), lines::SipCallParties::kMaxText);
    // To goes through the same UserPart as From: of 100000 digits 200 are left.
    EXPECT_EQ(p.strCalled.size(), lines::SipCallParties::kMaxText);

    // 5000 letters make a user part that is no number. It must not appear as the caller, only as
    // the unreadable text, cut to 200 bytes. The control bytes stand in the display name, which
    // ReadCallParties does not look at.
    p = lines::ReadCallPartiesOfMessage(
        Invite("From: \"\x01\x7f\xff\" <sip:" + std::string(5000, 'a') + "@x>;tag=1\r\n" + kTo));
    EXPECT_EQ(p.strCaller, "");
    EXPECT_EQ(p.strUnreadable.size(), lines::SipCallParties::kMaxText);

    // Broken or missing headers: nothing read, nothing crashed.
    for (const std::string& str :
         {Invite(""), Invite("From: <>\r\nTo: garbage\r\n"), std::string("INVITE\r\n\r\n"),
          std::string(), Invite("P-Asserted-Identity: ,,,\r\nFrom: sip:@\r\n")}) {
        // The cases reach different exits: the empty string returns before the parser is called,
        // and Invite("") has neither From nor To, so the caller stays at its empty default.
        p = lines::ReadCallPartiesOfMessage(str);
        EXPECT_EQ(p.strCaller, "") << str;
    }
}

}  // namespace
