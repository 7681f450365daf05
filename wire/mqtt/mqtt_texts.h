// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/mqtt/: what lines/mqtt/ and desks/ share).
// The German reasons for what libmosquitto and the broker answer, shared by
// the mqtt line and the program's publisher, so both say the same.
#pragma once

#include <string>

namespace wire {

// With MOSQ_ERR_TLS: the server's certificate was not confirmed.
inline constexpr int kTlsVerifyFailed = 1;

// libmosquitto's error codes for the user; nErr is the errno that came
// with MOSQ_ERR_ERRNO, or kTlsVerifyFailed with a TLS error.
std::string MosquittoReason(int nRc, int nErr);

// The broker's answer to CONNECT (MQTT 3.1.1 return codes).
std::string RefusedReason(int nRc);

}  // namespace wire
