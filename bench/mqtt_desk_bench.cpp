// SPDX-License-Identifier: GPL-3.0-or-later
// From a call published by the first desk to its offer on the second
// desk's mqtt line, through a real mosquitto broker on 127.0.0.1: the
// first desk's publisher and the line's connection in one process.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "desks/call_publisher.h"
#include "lines/line_driver/stop_signal.h"
#include "lines/mqtt/mqtt_connection.h"
#include "testing/test_broker.h"

namespace {

class Offers : public lines::LineEvents {
public:
    void Connected() override { bUp = true; }
    void OfferCall(uint32_t, const std::string&, const std::string&) override { ++nOffers; }
    bool EndCall(uint32_t) override { return true; }
    void Trace(const std::string&) override {}
    // Atomic because the line runs on its own thread while the benchmark thread reads both fields.
    std::atomic<bool> bUp = false;
    std::atomic<int> nOffers = 0;
};

void BM_CallToSecondDesk(benchmark::State& state) {
    mqtt_test::TestBroker broker;
    if (!broker.bReady()) {
        state.SkipWithError("no broker");
        return;
    }
    desks::CallPublisher pub({});
    desks::PublisherSettings s;
    s.strServer = "127.0.0.1";
    s.wPort = broker.Port();
    s.strTopic = "rufwacht/bench";
    s.bHomeAssistant = false;
    s.strHostName = "bench";
    pub.Start(s);
    lines::MqttConnection line([] { return int64_t(std::time(nullptr)); });
    Offers ev;
    lines::StopSignal stop;
    std::thread run([&] {
        line.Run({{"host", "127.0.0.1"},
                  {"port", std::to_string(broker.Port())},
                  {"topic", "rufwacht/bench"}},
                 ev, stop);
    });
    // Both ends must be connected before the first call is published. Poll is called between the
    // pauses, and the wait ends after 1000 rounds of 10 ms, about 10 s, even without a connection.
    for (int i = 0; i < 1000 && !(ev.bUp && pub.bConnected()); ++i) {
        pub.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    wire::CallPayload call;
    call.strNumber = "0891234";
    call.strLine = "sim";
    for (auto _ : state) {
        // Taken before Publish, as the offer may arrive before that call returns.
        const int nBefore = ev.nOffers;
        call.nTime = std::time(nullptr);
        pub.Publish(call);
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Yields instead of sleeping, so that no sleep interval is added to the measured time. The
        // deadline keeps a lost call from hanging the run.
        while (ev.nOffers == nBefore && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::yield();
        if (ev.nOffers == nBefore) {
            state.SkipWithError("the call did not arrive");
            break;
        }
    }
    // The stop signal comes before the join, which waits for Run to return. The join must come
    // before the end of the function, because the thread uses line, ev and stop by reference.
    stop.Wake();
    run.join();
}
// Wall time counts here, because part of the work happens in the broker and on the line's thread.
BENCHMARK(BM_CallToSecondDesk)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
