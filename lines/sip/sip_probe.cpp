// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's one-time registration on a thread of its own.
#include "lines/sip/sip_probe.h"

#include "lines/sip/sip_connection.h"

namespace lines {

namespace {

// What one registration tells: up (then it ends at once), or refused.
class ProbeEvents : public LineEvents {
public:
    ProbeEvents(StopSignal& stop, std::string strUp) : stop_(stop), strUp_(std::move(strUp)) {}
    void Connected() override {
        strAnswer = strUp_;
        // Ends Run through the signal it was given, so the registration lasts no longer than the
        // answer needs.
        stop_.Wake();
    }
    void OfferCall(uint32_t, const std::string&, const std::string&) override {}
    bool EndCall(uint32_t) override { return false; }
    void Trace(const std::string&) override {}
    void CredentialsRefused(const std::string& strText) override { strAnswer = strText; }

    std::string strAnswer;

private:
    StopSignal& stop_;
    const std::string strUp_;
};

}  // namespace

SipProbe::~SipProbe() {
    {
        std::lock_guard<std::mutex> lock(mtx_);
        // Set under the mutex, so Loop cannot miss it between testing its predicate and sleeping;
        // the wake ends a Run in progress, which the join waits for.
        bStop_ = true;
        stop_.Wake();
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

uint16_t SipProbe::Configure(const char* pszKey, const char* pszValue) {
    if (!pszKey || !SipConnection().bKnowsKey(pszKey)) return 1;
    std::lock_guard<std::mutex> lock(mtx_);
    next_[pszKey] = pszValue ? pszValue : "";
    return 0;
}

void SipProbe::Start() {
    {
        std::lock_guard<std::mutex> lock(mtx_);
        // Settings are used up by a start: a second Start with no Configure between tests empty
        // settings.
        pending_ = std::move(next_);
        next_.clear();
        ++nStarted_;
        bDone_ = false;
        // The test still running ends; the thread then runs this one.
        stop_.Wake();
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    cv_.notify_all();
}

// Also false before the first Start.
bool SipProbe::Result(std::string& rstrText) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (!bDone_) return false;
    rstrText = strAnswer_;
    return true;
}

void SipProbe::Loop() {
    for (;;) {
        LineSettings s;
        uint64_t nTest;
        {
            std::unique_lock<std::mutex> lock(mtx_);
            // Starts made during one test collapse into the last: with nRunning_ 1 and nStarted_
            // 3, only test 3 runs next.
            cv_.wait(lock, [this] { return bStop_ || nRunning_ != nStarted_; });
            if (bStop_) return;
            nTest = nRunning_ = nStarted_;
            s = pending_;
            // Drained under the lock, so a wake for the previous test cannot end this one, while a
            // later Start or the destructor still can.
            stop_.Drain();
        }
        SipConnection line;
        std::string strAnswer = "Nicht eingerichtet: " + line.Missing(s);
        if (line.Missing(s).empty()) {
            ProbeEvents ev(stop_, line.ConnectedText(s));
            const std::string strReason = line.Run(s, ev, stop_);
            // What the events recorded goes first, as Run also returns a reason after a success.
            strAnswer = !ev.strAnswer.empty()
                            ? ev.strAnswer
                            : "Keine Anmeldung bei " + line.Target(s) + " (" + strReason + ")";
        }
        std::lock_guard<std::mutex> lock(mtx_);
        // An overtaken test drops its answer: if test 1 ends when nStarted_ is 2, bDone_ stays
        // false until test 2 is through.
        if (nTest == nStarted_) {
            strAnswer_ = strAnswer;
            bDone_ = true;
        }
    }
}

}  // namespace lines
