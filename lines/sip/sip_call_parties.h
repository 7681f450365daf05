// SPDX-License-Identifier: GPL-3.0-or-later
// Who calls and which own number is called, read from an INVITE that
// sofia-sip has parsed: the caller from P-Asserted-Identity, else
// Remote-Party-ID, else From; the called number from To. The headers come
// from the network and are never trusted: a user part that is no telephone
// number is no number, and every text kept is bounded.
#pragma once

#include <sofia-sip/sip.h>

#include <string>
#include <string_view>

namespace lines {

struct SipCallParties {
    // The caller's number ('+' kept, visual separators dropped); empty for
    // a withheld caller or one without a readable number.
    std::string strCaller;
    // The called own number, empty when To names none.
    std::string strCalled;
    // The network withholds the caller (Privacy: id, RPID privacy=full,
    // an anonymous From).
    bool bWithheld = false;
    // The caller's user part when it is no number (for the trace), at
    // most kMaxText bytes.
    std::string strUnreadable;

    static constexpr size_t kMaxText = 200;
};

SipCallParties ReadCallParties(const sip_t* pSip);
// The same for a whole message as it came from the network, parsed here
// (for tests and the fuzz target); nothing read from what does not parse.
SipCallParties ReadCallPartiesOfMessage(std::string_view strMessage);

// sofia's message classes with the extra headers (P-Asserted-Identity,
// Remote-Party-ID) known to its parser: made at the first call and freed
// when the program (or the driver library) ends, so call it before any
// static object that uses it is made. sofia's process-wide default stays
// as it is; the first call also keeps sofia's own log lines off stderr.
msg_mclass_t const* SipMessageClasses();

}  // namespace lines
