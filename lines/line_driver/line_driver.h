// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a real line's driver library: the CAPI 1.1 face, the entries
// of our own (settings, state, features, trace sink), and the line's own
// thread, which keeps the connection up with a growing pause between tries
// (1, 2, 4 ... 60 s, forever). The thread starts with the first entry that
// needs the line and is stopped and joined by the destructor (the library's
// static object, destroyed when the program unloads it). No entry waits for
// the network. RUFWACHT_CALL_TIMEOUT_SECONDS shortens the ten minutes after
// which a call without news counts as ended (tests only).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lines/line_driver/capi_face.h"
#include "lines/line_driver/line_connection.h"
#include "lines/line_driver/stop_signal.h"

namespace lines {

class LineDriver : private LineEvents {
public:
    // Without a clock the steady clock measures the calls' age.
    explicit LineDriver(std::unique_ptr<LineConnection> pConnection,
                        const MonotonicClock* pClock = nullptr);
    ~LineDriver() override;
    LineDriver(const LineDriver&) = delete;
    LineDriver& operator=(const LineDriver&) = delete;

    CapiFace& Face() {
        Start();
        return face_;
    }
    // Non-zero: a driver is present, also while the line is down.
    uint16_t Installed() {
        Start();
        return 1;
    }

    // RUFWACHT_CONFIGURE: 0 taken, 1 unknown key. New settings restart the
    // connection.
    uint16_t Configure(const char* pszKey, const char* pszValue);
    // RUFWACHT_LINE_STATE: the state (0 connected ... 3 not configured) and
    // its text for the user in pBuffer (nSize bytes with the NUL).
    uint16_t LineState(char* pBuffer, uint16_t nSize);
    uint16_t Features() const { return pConnection_->Features(); }
    void SetTrace(void (*pfnTrace)(const char* szLine));

    uint16_t Manufacturer(char* pBuffer) const;
    uint16_t Version(char* pBuffer) const;
    // The far end the line is set to, or "nicht eingerichtet".
    uint16_t SerialNumber(char* pBuffer);

    // The longest pause between two tries.
    static constexpr int kMaxBackoffSeconds = 60;
    // A backlog held back this long is named in the line's state text.
    static constexpr int64_t kHeldBackNoticeMs = 60 * 1000;

private:
    enum class State : uint16_t { Connected = 0, Connecting = 1, Down = 2, NotConfigured = 3 };

    void Start();
    void Loop();
    void SetState(State s, const std::string& strTarget, const std::string& strReason,
                  int nRetrySeconds);
    static uint16_t Text(char* pBuffer, const std::string& str);

    // LineEvents, from the connection on the line's thread.
    void Connected() override;
    void OfferCall(uint32_t nKey, const std::string& strCaller,
                   const std::string& strCalled) override;
    bool EndCall(uint32_t nKey) override;
    void Trace(const std::string& strLine) override;
    std::deque<CapiFace::Answer> TakeAnswers() override { return face_.TakeAnswers(); }
    int AnswerFd() const override { return face_.AnswerSignal().Fd(); }
    void CredentialsRefused(const std::string& strText) override;
    bool bHoldBack() override { return face_.bHoldBack(); }

    std::unique_ptr<LineConnection> pConnection_;
    CapiFace face_;
    StopSignal wake_;

    std::mutex mtxTrace_;
    void (*pfnTrace_)(const char*) = nullptr;

    std::mutex mtx_;  // everything below
    LineSettings settings_;
    uint64_t nGeneration_ = 0;
    bool bStop_ = false;
    bool bStarted_ = false;
    State state_ = State::NotConfigured;
    std::string strTarget_;
    std::string strReason_;
    std::string strRefused_;    // the credentials were refused: the state's text
    LineSettings running_;      // the settings of the connection being made
    std::string strConnected_;  // the state's text while it is up
    time_t tSince_ = 0;
    std::chrono::steady_clock::time_point tRetry_{};
    bool bWasUp_ = false;
    std::thread thread_;
};

}  // namespace lines
