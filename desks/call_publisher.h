// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's calls published to an MQTT broker through libmosquitto:
// <Thema>/call for each call (QoS 1), <Thema>/last_caller (retained),
// <Thema>/availability ("online", the broker's will "offline", and
// "offline" at a clean end; retained), and with Home Assistant the
// discovery configs of an event and a sensor, sent again whenever
// homeassistant/status says "online". libmosquitto runs on its own thread
// (mosquitto_loop_start) and reconnects by itself with a backoff of 1, 2,
// 4 ... 60 s; its callbacks only queue what happened, and Poll, on the
// program's thread, acts on it. The first connect (which may wait on DNS)
// runs on a starter thread, so no call of this class blocks its caller.
// Calls that come while the broker is away wait (the newest 100), and go
// out in order, each with the time it came, once the broker is back. A
// call handed to libmosquitto is its to deliver (QoS 1, sent again after a
// reconnect), never sent again from here. Each call gets an id (the node
// name, the publisher's start time and a count), by which a reader knows
// a call it has seen; <Thema>/recent (retained) lists the last 20 calls,
// oldest first, published again at each connect, for a reader that missed
// some while the broker lost its session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "wire/mqtt/call_payload.h"

struct mosquitto;

namespace desks {

// Where and how to publish; texts UTF-8.
struct PublisherSettings {
    std::string strServer;
    uint16_t wPort = 1883;
    bool bTls = false;
    std::string strCa;  // CA file for TLS; empty: the system's certificates
    std::string strUser;
    std::string strPassword;
    std::string strTopic;  // Thema, e.g. "rufwacht/desk1"
    bool bHomeAssistant = true;
    std::string strHostName;  // names the Home Assistant node and device
};

class CallPublisher {
public:
    // A trace line (Windows-1252), on the program's thread.
    using TraceSink = std::function<void(const std::string&)>;
    explicit CallPublisher(TraceSink fTrace);
    ~CallPublisher();
    CallPublisher(const CallPublisher&) = delete;
    CallPublisher& operator=(const CallPublisher&) = delete;

    static constexpr size_t kMaxWaiting = 100;

    // Starts the connection (stops an earlier one first, cleanly). False
    // and the state text set when the settings cannot be used.
    bool Start(const PublisherSettings& s);
    // Publishes one call now, or keeps it until the broker is back; the
    // call's id is given here.
    void Publish(const wire::CallPayload& call);
    // Acts on what libmosquitto's thread queued. Call it often.
    void Poll();
    // A clean end: "offline" published, then disconnected; waits for
    // libmosquitto's thread, which ends at once.
    void Stop();

    bool bConnected() const { return bConnected_; }
    size_t Waiting() const { return aWaiting_.size(); }
    // The connection's state for the user (German, Windows-1252), e.g.
    // "Verbunden mit broker:1883 seit 10:15".
    const std::string& StateText() const { return strState_; }

    // "rufwacht_" and the host name with every character outside
    // [a-z0-9_] as '_'.
    static std::string NodeName(const std::string& strHostName);
    // The discovery topics and their configs (JSON) for these settings.
    static std::string EventConfigTopic(const PublisherSettings& s);
    static std::string SensorConfigTopic(const PublisherSettings& s);
    static std::string EventConfig(const PublisherSettings& s);
    static std::string SensorConfig(const PublisherSettings& s);

    struct Shared;

private:
    void OnConnack(int nRc);
    void OnDisconnected(int nRc, int nErr);
    void SendCall(const wire::CallPayload& call);
    void SendRecent();
    void SendDiscovery();
    void SetState(const std::string& strState, bool bTrace);
    std::string Target() const;

    TraceSink fTrace_;
    PublisherSettings s_;
    std::shared_ptr<Shared> pShared_;
    mosquitto* pMosq_ = nullptr;
    bool bConnected_ = false;
    bool bRefused_ = false;  // the last try was refused by the broker
    std::deque<wire::CallPayload> aWaiting_;
    std::deque<std::string> aRecent_;  // the last calls' payloads, oldest first
    const int64_t nStartTime_;
    uint64_t nCount_ = 0;  // calls given an id; never starts again on Start
    std::string strState_;
};

}  // namespace desks
