// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a real line's driver: settings, state, trace sink and the
// line's thread with its reconnect pauses.
#include "lines/line_driver/line_driver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lines {

LineDriver::LineDriver(std::unique_ptr<LineConnection> pConnection, const MonotonicClock* pClock)
    : pConnection_(std::move(pConnection)),
      face_(
          pConnection_->Name(), [this](const std::string& s) { Trace(s); }, pClock,
          (pConnection_->Features() & 1) != 0) {
    face_.SetEndReason(pConnection_->EndReason());
    if (const char* psz = std::getenv("RUFWACHT_CALL_TIMEOUT_SECONDS")) {
        const long n = std::atol(psz);
        if (n > 0) face_.SetStaleCallMs(int64_t(n) * 1000);
    }
}

LineDriver::~LineDriver() {
    {
        std::lock_guard<std::mutex> lock(mtx_);
        bStop_ = true;
        wake_.Wake();
    }
    if (thread_.joinable()) thread_.join();
}

void LineDriver::Start() {
    std::lock_guard<std::mutex> lock(mtx_);
    if (bStarted_ || bStop_) return;
    bStarted_ = true;
    thread_ = std::thread([this] { Loop(); });
}

uint16_t LineDriver::Configure(const char* pszKey, const char* pszValue) {
    if (!pszKey || !pConnection_->bKnowsKey(pszKey)) return 1;
    {
        std::lock_guard<std::mutex> lock(mtx_);
        std::string strValue = pszValue ? pszValue : "";
        auto it = settings_.find(pszKey);
        if (it != settings_.end() && it->second == strValue) return 0;
        settings_[pszKey] = strValue;
        ++nGeneration_;
        // Until the line's thread takes the settings, the state says what
        // it is about to do with them.
        const std::string strMissing = pConnection_->Missing(settings_);
        state_ = strMissing.empty() ? State::Connecting : State::NotConfigured;
        strTarget_ = strMissing.empty() ? pConnection_->Target(settings_) : std::string();
        strReason_ = strMissing;
        // The connection starts again with the new settings. Woken under
        // the lock: the loop drains and reads the settings under it too,
        // so each wake it sees stands for settings it has not read yet.
        wake_.Wake();
    }
    return 0;
}

void LineDriver::SetTrace(void (*pfnTrace)(const char* szLine)) {
    std::lock_guard<std::mutex> lock(mtxTrace_);
    pfnTrace_ = pfnTrace;
}

void LineDriver::Trace(const std::string& strLine) {
    std::lock_guard<std::mutex> lock(mtxTrace_);
    if (pfnTrace_) pfnTrace_(strLine.c_str());
}

uint16_t LineDriver::Text(char* pBuffer, const std::string& str) {
    if (!pBuffer) return 0x1003;
    size_t n = str.size() > 179 ? 179 : str.size();
    std::memcpy(pBuffer, str.data(), n);
    pBuffer[n] = 0;
    return 0;
}

uint16_t LineDriver::Manufacturer(char* pBuffer) const {
    return Text(pBuffer, pConnection_->Manufacturer());
}

uint16_t LineDriver::Version(char* pBuffer) const {
    return Text(pBuffer, pConnection_->Version());
}

uint16_t LineDriver::SerialNumber(char* pBuffer) {
    std::lock_guard<std::mutex> lock(mtx_);
    return Text(pBuffer, pConnection_->Missing(settings_).empty()
                             ? pConnection_->Target(settings_)
                             : std::string("nicht eingerichtet"));
}

uint16_t LineDriver::LineState(char* pBuffer, uint16_t nSize) {
    Start();
    std::string s;
    State st;
    {
        std::lock_guard<std::mutex> lock(mtx_);
        if (state_ == State::NotConfigured && strReason_.empty() &&
            pConnection_->Missing(settings_).empty()) {
            // A line that needs no settings, before its thread first tries.
            state_ = State::Connecting;
            strTarget_ = pConnection_->Target(settings_);
        }
        st = state_;
        switch (st) {
            case State::Connected: {
                tm tmSeit{};
                localtime_r(&tSince_, &tmSeit);
                char a[8];
                std::snprintf(a, sizeof a, "%02d:%02d", tmSeit.tm_hour, tmSeit.tm_min);
                s = strConnected_ + " seit " + a;
                // A program that has not fetched for a minute holds the
                // line back: the calls wait at the far end meanwhile.
                const int64_t nHeld = std::max(face_.HeldBackMs(), pConnection_->HeldBackMs());
                if (nHeld >= kHeldBackNoticeMs)
                    s += ", Anrufe warten seit " + std::to_string(nHeld / 60000) +
                         " min auf Abholung";
                break;
            }
            case State::Connecting:
                s = "Verbindung zu " + strTarget_ + " wird aufgebaut";
                break;
            case State::Down: {
                auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               tRetry_ - std::chrono::steady_clock::now())
                               .count();
                long nSek = nMs <= 0 ? 0 : (nMs + 999) / 1000;
                s = (strRefused_.empty()
                         ? "Keine Verbindung zu " + strTarget_ + " (" + strReason_ + ")"
                         : strRefused_) +
                    ", n\xE4"
                    "chster Versuch in " +
                    std::to_string(nSek) + " s";
                break;
            }
            case State::NotConfigured:
                s = "Nicht eingerichtet: " +
                    (strReason_.empty() ? pConnection_->Missing(settings_) : strReason_);
                break;
        }
    }
    if (pBuffer && nSize > 0) {
        size_t n = s.size() < size_t(nSize) ? s.size() : size_t(nSize) - 1;
        std::memcpy(pBuffer, s.data(), n);
        pBuffer[n] = 0;
    }
    return uint16_t(st);
}

void LineDriver::SetState(State s, const std::string& strTarget, const std::string& strReason,
                          int nRetrySeconds) {
    std::lock_guard<std::mutex> lock(mtx_);
    state_ = s;
    strTarget_ = strTarget;
    strReason_ = strReason;
    tRetry_ = std::chrono::steady_clock::now() + std::chrono::seconds(nRetrySeconds);
}

void LineDriver::Connected() {
    std::string strText;
    {
        std::lock_guard<std::mutex> lock(mtx_);
        state_ = State::Connected;
        tSince_ = time(nullptr);
        bWasUp_ = true;
        // The settings of this connection, not newer ones it has not read.
        strText = strConnected_ = pConnection_->ConnectedText(running_);
    }
    Trace(std::string("\n\n==> ") + pConnection_->Name() + ": " + strText);
}

void LineDriver::CredentialsRefused(const std::string& strText) {
    std::lock_guard<std::mutex> lock(mtx_);
    strRefused_ = strText;
}

void LineDriver::OfferCall(uint32_t nKey, const std::string& strCaller,
                           const std::string& strCalled) {
    face_.OfferCall(nKey, strCaller, strCalled);
}

bool LineDriver::EndCall(uint32_t nKey) {
    return face_.EndCall(nKey);
}

void LineDriver::Loop() {
    int nBackoff = 1;
    uint64_t nGeneration = 0;
    for (;;) {
        // Drained together with reading the stop and the settings: a stop
        // or new settings that come after this read still wake the waits
        // below, and no wake is left over for settings already read (it
        // would end the connection they just made).
        LineSettings s;
        {
            std::lock_guard<std::mutex> lock(mtx_);
            wake_.Drain();
            if (bStop_) return;
            if (nGeneration != nGeneration_) nBackoff = 1;  // new settings: try at once
            nGeneration = nGeneration_;
            s = running_ = settings_;
            bWasUp_ = false;
            strRefused_.clear();
        }
        const std::string strMissing = pConnection_->Missing(s);
        if (!strMissing.empty()) {
            SetState(State::NotConfigured, "", strMissing, 0);
            wake_.Wait(-1);  // until new settings or the stop
            continue;
        }
        const std::string strTarget = pConnection_->Target(s);
        SetState(State::Connecting, strTarget, "", 0);
        const std::string strReason = pConnection_->Run(s, *this, wake_);
        bool bWasUp;
        std::string strRefused;
        {
            std::lock_guard<std::mutex> lock(mtx_);
            if (bStop_) return;
            bWasUp = bWasUp_;
            strRefused = strRefused_;
            if (nGeneration != nGeneration_) {
                // New settings ended the connection: no pause.
                face_.EndAllCalls();
                continue;
            }
        }
        // Calls that end while the line is away never get their end: they
        // end now.
        face_.EndAllCalls();
        if (bWasUp) nBackoff = 1;
        // Trying refused credentials again soon only locks the account.
        if (!strRefused.empty()) nBackoff = kMaxBackoffSeconds;
        SetState(State::Down, strTarget, strReason, nBackoff);
        Trace(std::string("\n\n==> ") + pConnection_->Name() + ": " +
              (strRefused.empty() ? "Keine Verbindung zu " + strTarget + " (" + strReason + ")"
                                  : strRefused) +
              ", n\xE4"
              "chster Versuch in " +
              std::to_string(nBackoff) + " s");
        wake_.Wait(nBackoff * 1000);
        nBackoff = nBackoff * 2 > kMaxBackoffSeconds ? kMaxBackoffSeconds : nBackoff * 2;
    }
}

}  // namespace lines
