// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's services for other desks.
#include "desks/desk_services.h"

#include <cstring>

#include "monitor/list_line.h"

namespace desks {

// Turns each call the monitor lists into a payload for the publisher and a ring on the served call
// monitor. Start ends whatever ran before, then starts each part only if the settings ask for it.
// CallShown and CallEnded share nOpenId_, the server's id for the call still open, with -1 for
// none. Poll drives both parts.
wire::CallPayload PayloadOf(const AnrufEintrag& a, bool bRefused, const std::string& strLine) {
    wire::CallPayload p;
    p.event = bRefused ? wire::CallPayload::Event::Refused : wire::CallPayload::Event::Incoming;
    // strnlen stops at the array's end, so a number that fills szRufNr without a terminating zero
    // is still taken whole.
    p.strNumber.assign(a.szRufNr, strnlen(a.szRufNr, sizeof a.szRufNr));
    const std::string strName(a.szName, strnlen(a.szName, sizeof a.szName));
    if (strName != szUnbekannt) p.strName = strName;
    p.strEAZ.assign(a.szEAZ, strnlen(a.szEAZ, sizeof a.szEAZ));
    p.nSI = a.nSI & 0xFF;
    p.nTime = a.tZeit;
    const std::time_t t = a.tZeit;
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_gmtoff is in seconds east of UTC: 7200 becomes 120 minutes.
    p.nUtcOffset = int(tm.tm_gmtoff / 60);
    p.strLine = strLine;
    return p;
}

DeskServices::DeskServices(TraceSink fTrace) : fTrace_(fTrace), publisher_(fTrace) {}

DeskServices::~DeskServices() {
    Stop();
}

void DeskServices::Start(const NetSettings& s, const std::string& strPassword,
                         const std::string& strLine) {
    Stop();
    strLine_ = strLine;
    if (!s.strServer.empty()) {
        PublisherSettings ps;
        ps.strServer = s.strServer;
        ps.wPort = s.wPort;
        ps.bTls = s.bTls;
        ps.strCa = s.strCa;
        ps.strUser = s.strUser;
        ps.strPassword = strPassword;
        ps.strTopic = s.strTopic;
        ps.bHomeAssistant = s.bHomeAssistant;
        ps.strHostName = HostName();
        publisher_.Start(ps);
    }
    strMonitorProblem_.clear();
    if (s.wMonitorPort != 0) {
        pServer_ = std::make_unique<CallMonitorServer>(fTrace_);
        if (!pServer_->Listen(s.strMonitorAddress, s.wMonitorPort, &strMonitorProblem_)) {
            // After this a non-null pServer_ means a listening server, which the other methods
            // test for.
            pServer_.reset();
            if (fTrace_) fTrace_("\n\n==> " + strMonitorProblem_);
        }
    }
}

void DeskServices::CallShown(const AnrufEintrag& a, bool bRefused) {
    // Calls read from another desk are its to publish.
    if (strLine_ != "mqtt") publisher_.Publish(PayloadOf(a, bRefused, strLine_));
    if (pServer_) {
        // Only one id is remembered, so a call still open is disconnected before its id is
        // overwritten.
        if (nOpenId_ >= 0) pServer_->Disconnect(nOpenId_, std::time(nullptr));
        nOpenId_ = pServer_->Ring(std::string(a.szRufNr, strnlen(a.szRufNr, sizeof a.szRufNr)),
                                  std::string(a.szEAZ, strnlen(a.szEAZ, sizeof a.szEAZ)),
                                  std::time_t(a.tZeit));
    }
}

void DeskServices::CallEnded() {
    if (pServer_ && nOpenId_ >= 0) pServer_->Disconnect(nOpenId_, std::time(nullptr));
    nOpenId_ = -1;
}

void DeskServices::Poll() {
    publisher_.Poll();
    if (pServer_) pServer_->Poll();
}

void DeskServices::Stop() {
    // Has to come before pServer_ is reset, since the open call's disconnect goes through the
    // server.
    CallEnded();
    publisher_.Stop();
    pServer_.reset();
}

}  // namespace desks
