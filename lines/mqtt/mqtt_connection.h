// The calls another monitor publishes, as a line: a client of an MQTT
// broker (port 1883 by default) that subscribes to <topic>/call with QoS 1
// and offers each call it reads as CONNECT IND, ended at once with
// DISCONNECT IND. libmosquitto runs on its own thread (mosquitto_loop_start);
// its callbacks only queue what happened, and Run, on the frame's thread,
// acts on it. A payload that is not the documented JSON, a call older than
// two minutes and a number with other characters than digits, '+', '*' and
// '#' are traced and not offered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lines/line_driver/line_connection.h"

namespace lines {

class MqttConnection : public LineConnection {
public:
    // Seconds since 1970 (UTC), now.
    using Clock = std::function<int64_t()>;
    explicit MqttConnection(Clock fnNow);

    static constexpr uint16_t kDefaultPort = 1883;
    // From the start of a try to the subscription's confirmation.
    static constexpr int kConnectTimeoutMs = 10000;
    // A call older than this is no longer offered.
    static constexpr int64_t kMaxAgeSeconds = 120;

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

private:
    static uint16_t Port(const LineSettings& s);

    const Clock fnNow_;
    uint32_t nNextKey_ = 1;
};

}  // namespace lines
