// SPDX-License-Identifier: GPL-3.0-or-later
// The router call monitor's byte stream: cut into lines, read, and turned
// into CONNECT IND and DISCONNECT IND for a listening registration, whose
// queue is then fetched empty.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "lines/callmonitor/call_monitor_connection.h"
#include "lines/callmonitor/line_splitter.h"
#include "lines/line_driver/capi_face.h"

namespace {

// Carries router bytes through to fetched CAPI messages: the splitter hands each line to
// HandleLine, which reports to Events, which passes calls to its CapiFace. The registration and
// its listen come before the bytes, so that calls find a listener.
class Events : public lines::LineEvents {
public:
    lines::CapiFace face{"Anrufmonitor", nullptr};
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
    Events ev;
    std::vector<uint8_t> aBuffer(8 * 180 + 16);
    const uint16_t wId = ev.face.Register(aBuffer.data(), 8, 1, 1, 16);
    uint8_t aListen[17] = {17, 0, uint8_t(wId), 0,    0x05, 0x00, 0, 0, 0, 0x3F, 0,
                           0,  0, 0xFF,         0x03, 0xA2, 0x00};
    ev.face.Put(wId, aListen);
    // Lives outside the callback so that all lines of one input share it.
    std::set<uint32_t> aQuiet;
    auto Drain = [&] {
        void* p = nullptr;
        // Get returns 0 for each message fetched; the first other result ends the loop.
        while (ev.face.Get(wId, &p) == 0) {
        }
    };
    lines::LineSplitter splitter(
        [&](std::string_view s) {
            lines::CallMonitorConnection::HandleLine(s, ev, aQuiet, "Anrufmonitor");
            // Emptying after each line keeps a long input from filling the queue.
            Drain();
        },
        [] {});
    splitter.Feed(reinterpret_cast<const char*>(pData), nSize);
    // Ends calls the input left open; the Drain after it fetches what that queued.
    ev.face.EndAllCalls();
    Drain();
    return 0;
}
