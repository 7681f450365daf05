// SPDX-License-Identifier: GPL-3.0-or-later
// The call payload as the MQTT line reads it: decoded strictly, and what
// decodes is written again and must read back the same; then the message
// is handed to the line, whose call reaches a listening registration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "lines/line_driver/capi_face.h"
#include "lines/mqtt/mqtt_connection.h"
#include "wire/mqtt/call_payload.h"

namespace {

class Events : public lines::LineEvents {
public:
    lines::CapiFace face{"MQTT", nullptr};
    void Connected() override {}
    void OfferCall(uint32_t nKey, const std::string& strCaller,
                   const std::string& strCalled) override {
        face.OfferCall(nKey, strCaller, strCalled);
    }
    bool EndCall(uint32_t nKey) override { return face.EndCall(nKey); }
    void Trace(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string_view s(reinterpret_cast<const char*>(pData), nSize);
    wire::CallPayload p;
    std::string strWhy;
    if (wire::DecodeCallPayload(s, &p, &strWhy)) {
        wire::CallPayload q;
        if (!wire::DecodeCallPayload(wire::EncodeCallPayload(p), &q, &strWhy) || !(q == p))
            std::abort();
    }

    Events ev;
    std::vector<uint8_t> aBuffer(8 * 180 + 16);
    const uint16_t wId = ev.face.Register(aBuffer.data(), 8, 1, 1, 16);
    uint8_t aListen[17] = {17, 0, uint8_t(wId), 0,    0x05, 0x00, 0, 0, 0, 0x3F, 0,
                           0,  0, 0xFF,         0x03, 0xA2, 0x00};
    ev.face.Put(wId, aListen);
    // 2026-12-20 09:16:00 UTC: the corpus' calls are a minute old.
    lines::MqttConnection connection([] { return int64_t(1797758160); });
    connection.HandleMessage(s, ev);
    void* pMsg = nullptr;
    while (ev.face.Get(wId, &pMsg) == 0) {
    }
    return 0;
}
