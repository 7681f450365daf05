// SPDX-License-Identifier: GPL-3.0-or-later
// The registrar's TLS certificate checked before sofia-sip registers: one
// TLS handshake with OpenSSL against the CA file given (else the system's
// store) and the registrar's name or address, so that a refused
// certificate is named in the line's state (sofia itself only lets the
// REGISTER time out).
#pragma once

#include <cstdint>
#include <string>

#include "lines/line_driver/stop_signal.h"

namespace lines {

// Empty when the handshake succeeded (or stop became readable); else why
// it failed (German, Windows-1252), e.g. "Zertifikat von fritz.box
// abgelehnt (certificate has expired)". The connect and the handshake
// take at most nTimeoutMs together.
std::string CheckRegistrarCertificate(const std::string& strHost, uint16_t wPort,
                                      const std::string& strCaFile, const StopSignal& stop,
                                      int nTimeoutMs);

}  // namespace lines
