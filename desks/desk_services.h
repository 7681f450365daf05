// SPDX-License-Identifier: GPL-3.0-or-later
// What the monitor does for other desks, in one place for the main window:
// each call it shows published over MQTT (unless it came over MQTT itself:
// no loops between desks) and served as call-monitor lines. Everything runs
// on the program's thread through Poll; nothing here blocks it.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "desks/call_monitor_server.h"
#include "desks/call_publisher.h"
#include "desks/net_settings.h"
#include "monitor/anruf_eintrag.h"

namespace desks {

class DeskServices {
public:
    using TraceSink = CallPublisher::TraceSink;
    explicit DeskServices(TraceSink fTrace);
    ~DeskServices();

    // (Re)starts both with these settings; strLine is the line the calls
    // come on ("sim", "callmonitor", "mqtt", ...). Problems are traced and
    // shown in the state texts.
    void Start(const NetSettings& s, const std::string& strPassword, const std::string& strLine);
    // The call the monitor has just listed; bRefused for a caller refused.
    void CallShown(const AnrufEintrag& a, bool bRefused);
    // The listed call ended (its DISCONNECT IND, or its link went away).
    void CallEnded();
    void Poll();
    // A clean end.
    void Stop();

    const CallPublisher& Publisher() const { return publisher_; }
    // The served call monitor's port (0: not served) and its problem.
    uint16_t MonitorPort() const { return pServer_ ? pServer_->Port() : 0; }
    const std::string& MonitorProblem() const { return strMonitorProblem_; }

private:
    TraceSink fTrace_;
    CallPublisher publisher_;
    std::unique_ptr<CallMonitorServer> pServer_;
    std::string strLine_;
    std::string strMonitorProblem_;
    int nOpenId_ = -1;
};

// A listed call as its payload: the name empty for an unknown caller, the
// time with the local offset from UTC of that moment.
wire::CallPayload PayloadOf(const AnrufEintrag& a, bool bRefused, const std::string& strLine);

}  // namespace desks
