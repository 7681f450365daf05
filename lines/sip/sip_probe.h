// SPDX-License-Identifier: GPL-3.0-or-later
// The one-time registration of the Anschluss dialog's "Verbindung testen":
// registers once with the settings given, on a thread of its own, says
// what the registrar answered and un-REGISTERs again. A new test ends the
// one still running; no entry waits for the network.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "lines/line_driver/line_connection.h"
#include "lines/line_driver/stop_signal.h"

namespace lines {

class SipProbe {
public:
    SipProbe() = default;
    ~SipProbe();
    SipProbe(const SipProbe&) = delete;
    SipProbe& operator=(const SipProbe&) = delete;

    // A setting of the next test (the line's keys); 0 taken, 1 unknown key.
    uint16_t Configure(const char* pszKey, const char* pszValue);
    // Starts a test with the settings given since the last start.
    void Start();
    // False while the test runs; true with its answer (German,
    // Windows-1252) once it is done.
    bool Result(std::string& rstrText);

private:
    void Loop();

    std::mutex mtx_;  // everything below
    std::condition_variable cv_;
    LineSettings next_;
    LineSettings pending_;
    uint64_t nStarted_ = 0;  // tests started
    uint64_t nRunning_ = 0;  // the test the thread runs or ran last
    bool bDone_ = false;     // the last started test has its answer
    std::string strAnswer_;
    bool bStop_ = false;
    StopSignal stop_;  // ends the running test
    std::thread thread_;
};

}  // namespace lines
