// SPDX-License-Identifier: GPL-3.0-or-later
// A one-time TCP connection test: connects once to a host and port on a
// thread of its own (name lookup and connect may take seconds) and says how
// it went. The caller asks Result from its own thread and never waits.
#pragma once

#include <string>

class ConnectionProbe {
public:
    virtual ~ConnectionProbe() = default;

    // Starts a test; a test still running is forgotten.
    virtual void Start(const std::string& strHost, const std::string& strPort) = 0;
    // False while the test runs (or none was started); true with the answer
    // in rstrText (German, Windows-1252) once it is done.
    virtual bool Result(std::string& rstrText) = 0;
};
