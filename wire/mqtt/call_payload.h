// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/mqtt/: what lines/mqtt/ and desks/ share).
// One call as monitors tell each other over MQTT: the UTF-8 JSON object
//   {"event_type":"incoming","number":"0891234","name":"Meier","eaz":"5",
//    "si":1,"time":"2026-12-20T10:15:00+01:00","line":"sim",
//    "id":"rufwacht_pc1-1767258900-17"}
// written by EncodeCallPayload and read back by DecodeCallPayload; the
// retained list of a monitor's last calls is a JSON array of them. The
// texts in CallPayload are Windows-1252, as in the program's records; the
// wire is UTF-8. Knows no Qt and no network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wire {

struct CallPayload {
    enum class Event { Incoming, Refused };
    Event event = Event::Incoming;
    std::string strNumber;  // the caller's number; empty when unknown or withheld
    std::string strName;    // the caller's name; empty when unknown
    std::string strEAZ;     // the EAZ digit, or empty
    int nSI = 1;            // the call's service, 0..255
    int64_t nTime = 0;      // when the call came: seconds since 1970 (UTC)
    int nUtcOffset = 0;     // the local time's offset from UTC there, in minutes
    std::string strLine;    // the line the call came on ("sim", "callmonitor", ...)
    // The call's id: the publisher's node name, its start time and a
    // count, never the same twice for one node; empty when the payload had
    // none (then it is left out).
    std::string strId;

    bool operator==(const CallPayload&) const = default;

    // The most bytes a payload may have; a longer one is refused unread.
    static constexpr size_t kMaxPayload = 4096;
    // The most bytes (Windows-1252) of each text field.
    static constexpr size_t kMaxText = 255;
    // The largest offset from UTC, in minutes (23:59).
    static constexpr int kMaxUtcOffset = 23 * 60 + 59;
    // The calls a list of the last calls holds, and its most bytes.
    static constexpr size_t kMaxRecent = 20;
    static constexpr size_t kMaxRecentPayload = kMaxRecent * kMaxPayload + 64;
};

// The payload's JSON, keys in the order above, no white space. Texts
// longer than kMaxText are cut, an EAZ other than one digit is written
// empty, si and the offset are held to their ranges.
std::string EncodeCallPayload(const CallPayload& p);

// Reads a payload strictly: one JSON object (RFC 8259, valid UTF-8, no key
// twice) with all seven keys and maybe "id", each of its type: event_type "incoming" or
// "refused", eaz one digit or empty, si an integer 0..255, time as
// YYYY-MM-DDTHH:MM:SS followed by Z or +HH:MM / -HH:MM; keys it does not
// know are passed over. Texts come back in Windows-1252 ('?' for what the
// code page lacks and for control characters). false and the reason
// (German, Windows-1252) in *pstrWhy when it is no such payload.
bool DecodeCallPayload(std::string_view strJson, CallPayload* pPayload, std::string* pstrWhy);

// A list of payloads as JSON: "[" the payloads, comma-separated, "]".
std::string EncodeCallList(const std::string* pPayloads, size_t nCount);
// Reads such a list: a JSON array of at most CallPayload::kMaxRecent
// payloads, each read as DecodeCallPayload reads one; false and the reason
// when it is none.
bool DecodeCallList(std::string_view strJson, std::vector<CallPayload>* pCalls,
                    std::string* pstrWhy);

// "2026-12-20T10:15:00+01:00" for a time and its offset in minutes.
std::string FormatCallTime(int64_t nTime, int nUtcOffset);
// The reverse; false when the text is no such time.
bool ParseCallTime(std::string_view s, int64_t* pnTime, int* pnUtcOffset);

}  // namespace wire
