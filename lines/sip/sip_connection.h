// SPDX-License-Identifier: GPL-3.0-or-later
// The SIP extension line: registers at a router's or PBX's SIP registrar as
// one more telephone (digest authentication, refreshed as the registrar
// grants) and is rung with an INVITE for every call to the numbers that
// telephone rings for. It never answers: a call gets 180 Ringing and is
// offered as CONNECT IND; CANCEL, BYE or the call's end ends it; the
// program's refusal goes out as 603 Decline (or 486 Busy Here). While the
// program's backlog is full a new call is not offered but answered 480
// Temporarily Unavailable (a call cannot wait at the registrar). sofia-sip's
// user agent is created, run and destroyed inside Run, on the frame's
// thread; the local port stays the same across the tries.
#pragma once

#include <cstdint>
#include <string>

#include "lines/line_driver/line_connection.h"

namespace lines {

class SipConnection : public LineConnection {
public:
    SipConnection() = default;

    static constexpr uint16_t kDefaultPort = 5060;
    static constexpr uint16_t kDefaultTlsPort = 5061;
    // The registration's expiry the line asks for.
    static constexpr int kExpirySeconds = 300;
    // How long the un-REGISTER at the end may take.
    static constexpr int kUnregisterMs = 2000;
    // sofia's transaction timeout (64*T1): a silent registrar is noticed
    // after this, not after 32 s.
    static constexpr int kTransactionMs = 4000;

    bool bKnowsKey(const std::string& strKey) const override;
    std::string Missing(const LineSettings& s) const override;
    std::string Target(const LineSettings& s) const override;
    std::string ConnectedText(const LineSettings& s) const override;
    std::string Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) override;

    const char* Name() const override { return "SIP"; }
    const char* Manufacturer() const override {
        return "Rufwacht: SIP-Telefon an Router oder Telefonanlage";
    }
    const char* Version() const override { return "CAPI 1.1, SIP 2.0"; }
    uint16_t Features() const override { return 1; }  // refuses, places no calls
    // CANCEL, BYE, a refusal or the call's end.
    uint16_t EndReason() const override { return kReasonEnded; }

    // The reason word of the line's DISCONNECT IND.
    static constexpr uint16_t kReasonEnded = 0x3490;

    struct Session;

private:
    static uint16_t Port(const LineSettings& s);
    static std::string Transport(const LineSettings& s);

    uint16_t wLocalPort_ = 0;  // kept across the tries
    uint32_t nNextKey_ = 1;
};

}  // namespace lines
