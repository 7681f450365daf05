// SPDX-License-Identifier: GPL-3.0-or-later
// An INVITE as the network may send it to the SIP line: parsed by sofia-sip
// with the line's message classes, its caller and called number read, and
// the call offered to a listening registration, whose queue is then
// fetched empty. The numbers read are '+', digits, '*' and '#' only, and a
// withheld caller has none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lines/line_driver/capi_face.h"
#include "lines/sip/sip_call_parties.h"

namespace {

bool bDialable(const std::string& s) {
    if (s.size() > lines::SipCallParties::kMaxText) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || (c == '+' && i == 0))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const lines::SipCallParties p = lines::ReadCallPartiesOfMessage(
        std::string_view(reinterpret_cast<const char*>(pData), nSize));
    if (!bDialable(p.strCaller) || !bDialable(p.strCalled)) std::abort();
    if (p.bWithheld && !p.strCaller.empty()) std::abort();
    if (p.strUnreadable.size() > lines::SipCallParties::kMaxText) std::abort();

    lines::CapiFace face("SIP", nullptr, nullptr, true);
    std::vector<uint8_t> aBuffer(8 * 180 + 16);
    const uint16_t wId = face.Register(aBuffer.data(), 8, 1, 1, 16);
    uint8_t aListen[17] = {17, 0, uint8_t(wId), 0,    0x05, 0x00, 0, 0, 0, 0x3F, 0,
                           0,  0, 0xFF,         0x03, 0xA2, 0x00};
    face.Put(wId, aListen);
    face.OfferCall(1, p.strCaller, p.strCalled);
    face.EndCall(1);
    void* pMsg = nullptr;
    while (face.Get(wId, &pMsg) == 0) {
    }
    return 0;
}
