// SPDX-License-Identifier: GPL-3.0-or-later
// The calls another monitor publishes, as a line: a client of an MQTT
// broker (port 1883 by default) that subscribes to <topic>/call with QoS 1
// and offers each call it reads as CONNECT IND, ended at once with
// DISCONNECT IND. libmosquitto runs on its own thread (mosquitto_loop_start);
// its callbacks only queue what happened, and Run, on the frame's thread,
// acts on it. A payload that is not the documented JSON, a call older than
// two minutes or more than two minutes ahead, and a number with other
// characters than digits, '+', '*' and '#' are traced and not offered; a
// call whose id was offered in the last ten minutes is not offered again.
// The line keeps a session at the broker (client id "<node>_line", clean
// session off), so calls published while it is away wait there for it;
// where the broker had no session for it, it reads <topic>/recent once
// after subscribing, for the calls it missed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "lines/line_driver/line_connection.h"
#include "util/windows_1252.h"
#include "wire/mqtt/call_payload.h"
#include "wire/mqtt/mqtt_texts.h"
#include "wire/mqtt/node_name.h"

namespace lines {

// The payload's codec and the texts are the wire layer's.
using wire::CallPayload;
using wire::DecodeCallList;
using wire::DecodeCallPayload;
using wire::FormatCallTime;
using wire::kTlsVerifyFailed;
using wire::MosquittoReason;
using wire::NodeName;
using wire::RefusedReason;

class MqttConnection : public LineConnection {
public:
    // Seconds since 1970 (UTC), now.
    using Clock = std::function<int64_t()>;
    explicit MqttConnection(Clock fnNow);

    static constexpr uint16_t kDefaultPort = 1883;
    // From the start of a try to the subscription's confirmation.
    static constexpr int kConnectTimeoutMs = 10000;
    // A call older than this, or as far ahead, is not offered.
    static constexpr int64_t kMaxAgeSeconds = 120;
    // How long a call id is remembered, and the most ids remembered.
    static constexpr int64_t kSeenSeconds = 600;
    static constexpr size_t kMaxSeen = 10000;

    bool bKnowsKey(const std::string& strKey) const override;
    std::string Missing(const LineSettings& s) const override;
    std::string Target(const LineSettings& s) const override;
    std::string Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) override;

    const char* Name() const override { return "MQTT"; }
    const char* Manufacturer() const override {
        return "Rufwacht: Anrufe eines anderen Monitors (MQTT)";
    }
    const char* Version() const override { return "CAPI 1.1, MQTT 3.1.1"; }
    uint16_t Features() const override { return 0; }  // observes only

    // What one message on <topic>/call does: a call offered and ended, or a
    // trace line.
    void HandleMessage(std::string_view strPayload, LineEvents& ev);
    // What <topic>/recent does: each call of the list not offered yet and
    // fresh, oldest first; the others are passed over without a word.
    void HandleRecent(std::string_view strPayload, LineEvents& ev);

    // The line's client id at the broker for this host name.
    static std::string ClientId(const std::string& strHostName);

private:
    static uint16_t Port(const LineSettings& s);
    // Why the call is not offered (a trace's reason), empty when it is.
    std::string Refusal(const CallPayload& p);
    void Offer(const CallPayload& p, LineEvents& ev);

    const Clock fnNow_;
    uint32_t nNextKey_ = 1;
    // The ids offered, with when, oldest first; and the same as a set.
    std::deque<std::pair<int64_t, std::string>> aSeenOrder_;
    std::unordered_set<std::string> aSeen_;
};

}  // namespace lines
