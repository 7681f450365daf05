// SPDX-License-Identifier: GPL-3.0-or-later
// The call publisher against a real mosquitto broker of the test's own,
// read back with mosquitto_sub: payloads, retained topics, discovery, the
// will of a killed publisher, a broker restart with waiting calls, TLS,
// and a wrong password.
#include "desks/call_publisher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "lines/line_driver/stop_signal.h"
#include "lines/mqtt/mqtt_connection.h"
#include "testing/test_broker.h"

namespace desks {
namespace {

using mqtt_test::BrokerOptions;
using mqtt_test::RunProgram;
using mqtt_test::TestBroker;

// Drives a publisher against a live broker and checks what a separate mosquitto_sub process reads
// back, together with the publisher's own state text, waiting count and trace lines. The tests
// share one path: Settings points a publisher at a TestBroker, PollUntil drives it until the
// awaited state shows, and Retained or a Subscriber fetches the messages through output files in
// the broker's directory. Connection changes reach the publisher's state in Poll, so a test that
// waits for one has to poll while it waits.
std::string ReadFile(const std::string& strPath) {
    std::ifstream f(strPath);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// mosquitto_sub's lines for what the broker holds retained on a topic.
std::string Retained(const TestBroker& broker, const std::string& strTopic,
                     const BrokerOptions& o = {}) {
    const std::string strOut = broker.Dir() + "/retained.out";
    // Calls on the same broker share this file name. Removing the file first keeps an earlier
    // answer from being taken for this one's, and ReadFile gives an empty string if nothing was
    // written.
    std::remove(strOut.c_str());
    // One message ends the program (-C 1), and so do three seconds without one (-W 3). A topic
    // with nothing retained therefore costs three seconds and gives an empty string.
    std::vector<std::string> a = {"mosquitto_sub",
                                  "-h",
                                  "127.0.0.1",
                                  "-p",
                                  std::to_string(broker.Port()),
                                  "-t",
                                  strTopic,
                                  "-C",
                                  "1",
                                  "-W",
                                  "3",
                                  "--retained-only"};
    if (!o.strUser.empty()) a.insert(a.end(), {"-u", o.strUser, "-P", o.strPassword});
    RunProgram(a, strOut);
    std::string s = ReadFile(strOut);
    // mosquitto_sub ends the payload with a newline; without it the result compares equal to the
    // payload itself.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// mosquitto_sub in the background on some topics, ready once it has seen
// the probe topic.
class Subscriber {
public:
    // Starts mosquitto_sub in a child process, then publishes probes until one shows up in its
    // output, at most 500 times 20 ms apart. If none ever arrives the constructor still returns,
    // and the test fails later on the lines it expected.
    explicit Subscriber(const TestBroker& broker, const std::vector<std::string>& aTopics)
        : broker_(broker), strOut_(broker.Dir() + "/sub" + std::to_string(++nSeq_) + ".out") {
        // With -R, messages retained before the subscription are left out, so whatever is read was
        // sent afterwards. With -v, each line is the topic, a space and the payload, which is why
        // a probe reads "probe x".
        std::vector<std::string> a = {"mosquitto_sub",
                                      "-h",
                                      "127.0.0.1",
                                      "-p",
                                      std::to_string(broker.Port()),
                                      "-R",
                                      "-v",
                                      "-W",
                                      "60",
                                      "-t",
                                      "probe"};
        for (const std::string& t : aTopics) a.insert(a.end(), {"-t", t});
        pid_ = fork();
        if (pid_ == 0) {
            // _exit leaves without running destructors or the test framework's exit code, of which
            // the forked child holds copies that belong to the parent.
            _exit(RunProgram(a, strOut_));
        }
        for (int i = 0; i < 500 && Output().find("probe") == std::string::npos; ++i) {
            broker_.Publish("probe", "x");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Subscriber() {
        // A failed fork gives -1, and kill with -1 would signal every process this user may
        // signal, so only a real child is ended and reaped.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Waits until mosquitto_sub has read that many messages besides the
    // probes (or about ten seconds passed, or fPoll is done); their lines.
    std::string Lines(size_t nCount, const std::function<void()>& fPoll = {}) {
        std::string s;
        for (int i = 0; i < 1000; ++i) {
            // Needed when the awaited message is itself sent from Poll, as the repeated discovery
            // configs are: without it the loop would wait for something nobody sends.
            if (fPoll) fPoll();
            std::istringstream in(Output());
            std::string strLine;
            size_t n = 0;
            // Each round reads the whole file again from its start, so text and count begin anew;
            // otherwise lines of earlier rounds would be counted twice.
            s.clear();
            while (std::getline(in, strLine))
                if (strLine != "probe x") {
                    s += strLine + "\n";
                    ++n;
                }
            // More lines than asked for are returned too, so an exact comparison also fails on a
            // surplus message that has already arrived.
            if (n >= nCount) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return s;
    }
    std::string Output() const { return ReadFile(strOut_); }

private:
    const TestBroker& broker_;
    std::string strOut_;
    pid_t pid_ = 0;
    // Counted up before use (sub1.out, sub2.out, ...), so two subscribers in one test process
    // never read each other's output.
    static inline int nSeq_ = 0;
};

PublisherSettings Settings(const TestBroker& broker) {
    PublisherSettings s;
    s.strServer = "127.0.0.1";
    s.wPort = broker.Port();
    s.strTopic = "rufwacht/desk1";
    // The '-' and the '.' both become '_' in the node name, which gives the rufwacht_desk_1_home
    // the discovery checks look for.
    s.strHostName = "desk-1.home";
    return s;
}

wire::CallPayload Call(const std::string& strNumber, int64_t nTime) {
    wire::CallPayload p;
    p.strNumber = strNumber;
    p.strName = "M\xFCller";
    p.strEAZ = "5";
    p.nSI = 1;
    p.nTime = nTime;
    p.nUtcOffset = 60;
    p.strLine = "sim";
    return p;
}

// Polls until the condition holds (or about ten seconds passed).
template <class F>
bool PollUntil(CallPublisher& pub, F f) {
    for (int i = 0; i < 1000; ++i) {
        // Poll comes before the check because it is what changes the state f looks at.
        pub.Poll();
        if (f()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(CallPublisher, PublishesCallsRetainedTopicsAndDiscovery) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady());
    std::vector<std::string> aTrace;
    CallPublisher pub([&](const std::string& s) { aTrace.push_back(s); });
    const PublisherSettings s = Settings(broker);
    ASSERT_TRUE(pub.Start(s));
    ASSERT_TRUE(PollUntil(pub, [&] { return pub.bConnected(); })) << pub.StateText();
    EXPECT_EQ(pub.StateText().rfind(
                  "Verbunden mit 127.0.0.1:" + std::to_string(broker.Port()) + " seit ", 0),
              0u);

    {
        Subscriber sub(broker, {"rufwacht/desk1/call"});
        pub.Publish(Call("0891234", 1797758100));
        const std::string strPayload =
            "{\"event_type\":\"incoming\",\"number\":\"0891234\",\"name\":\"M\xC3\xBCller\","
            "\"eaz\":\"5\",\"si\":1,\"time\":\"2026-12-20T10:15:00+01:00\",\"line\":\"sim\","
            "\"id\":\"rufwacht_desk_1_home-";
        const std::string strLine = sub.Lines(1);
        EXPECT_EQ(strLine.rfind("rufwacht/desk1/call " + strPayload, 0), 0u) << strLine;
        EXPECT_EQ(strLine.substr(strLine.size() - 5), "-1\"}\n") << strLine;
        const std::string strSent = strLine.substr(strLine.find(' ') + 1, strLine.size() - 21);
        EXPECT_EQ(Retained(broker, "rufwacht/desk1/last_caller"), strSent);
        EXPECT_EQ(Retained(broker, "rufwacht/desk1/recent"), "[" + strSent + "]");
    }
    EXPECT_EQ(Retained(broker, "rufwacht/desk1/availability"), "online");

    // Discovery: each config names its state topic, unique id,
    // availability and device.
    const std::string strEvent =
        Retained(broker, "homeassistant/event/rufwacht_desk_1_home/call/config");
    for (const char* psz :
         {"\"state_topic\":\"rufwacht/desk1/call\"", "\"unique_id\":\"rufwacht_desk_1_home_call\"",
          "\"event_types\":[\"incoming\",\"refused\"]",
          "\"availability_topic\":\"rufwacht/desk1/availability\"",
          "\"device\":{\"identifiers\":[\"rufwacht_desk_1_home\"]"})
        EXPECT_NE(strEvent.find(psz), std::string::npos) << psz << " in " << strEvent;
    const std::string strSensor =
        Retained(broker, "homeassistant/sensor/rufwacht_desk_1_home/last_caller/config");
    for (const char* psz :
         {"\"state_topic\":\"rufwacht/desk1/last_caller\"",
          "\"unique_id\":\"rufwacht_desk_1_home_last_caller\"",
          "\"availability_topic\":\"rufwacht/desk1/availability\"", "\"device\":{"})
        EXPECT_NE(strSensor.find(psz), std::string::npos) << psz << " in " << strSensor;

    // Home Assistant comes back: the configs again.
    {
        Subscriber sub(broker, {"homeassistant/event/rufwacht_desk_1_home/call/config"});
        ASSERT_EQ(broker.Publish("homeassistant/status", "online"), 0);
        EXPECT_EQ(sub.Lines(1, [&] { pub.Poll(); }),
                  "homeassistant/event/rufwacht_desk_1_home/call/config " + strEvent + "\n");
    }

    // A clean end says offline.
    pub.Stop();
    EXPECT_EQ(Retained(broker, "rufwacht/desk1/availability"), "offline");
}

TEST(CallPublisher, WillSaysOfflineForAKilledPublisher) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady());
    int aPipe[2];
    ASSERT_EQ(pipe(aPipe), 0);
    // The publisher gets a process of its own so that SIGKILL can end it with no destructor or
    // Stop run.
    const pid_t pid = fork();
    if (pid == 0) {
        CallPublisher pub({});
        pub.Start(Settings(broker));
        PollUntil(pub, [&] { return pub.bConnected(); });
        // The byte tells the parent that polling is over. The result of PollUntil is not passed
        // on; a failed connect shows in the parent's wait for "online".
        if (write(aPipe[1], "x", 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(aPipe[0], &c, 1), 1);
    // Connected, the publisher sends "online" on libmosquitto's thread: it
    // reaches the broker a little later.
    std::string strState;
    for (int i = 0; i < 100 && strState != "online"; ++i)
        strState = Retained(broker, "rufwacht/desk1/availability");
    EXPECT_EQ(strState, "online");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // No sleep is needed between tries, as each one runs a whole mosquitto_sub. The kernel closes
    // the dead process's socket, which is how the broker notices and publishes the will.
    for (int i = 0; i < 100 && strState != "offline"; ++i)
        strState = Retained(broker, "rufwacht/desk1/availability");
    EXPECT_EQ(strState, "offline");
    close(aPipe[0]);
    close(aPipe[1]);
}

TEST(CallPublisher, CallsWaitWhileTheBrokerIsAwayAndGoOutInOrder) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady());
    std::vector<std::string> aTrace;
    CallPublisher pub([&](const std::string& s) { aTrace.push_back(s); });
    ASSERT_TRUE(pub.Start(Settings(broker)));
    ASSERT_TRUE(PollUntil(pub, [&] { return pub.bConnected(); }));

    broker.Stop();
    ASSERT_TRUE(PollUntil(pub, [&] { return !pub.bConnected(); }));
    EXPECT_EQ(pub.StateText().rfind("Keine Verbindung zu 127.0.0.1:", 0), 0u) << pub.StateText();
    // One more than can wait: the oldest goes, with a trace line.
    const int64_t t0 = 1797758100;
    for (int i = 0; i <= int(CallPublisher::kMaxWaiting); ++i)
        pub.Publish(Call(std::to_string(1000 + i), t0 + i));
    EXPECT_EQ(pub.Waiting(), CallPublisher::kMaxWaiting);
    ASSERT_FALSE(aTrace.empty());
    EXPECT_EQ(aTrace.back(),
              "\n\n==> MQTT: Anruf von 1000 vom 2026-12-20T10:15:00+01:00 verworfen (mehr als "
              "100 Anrufe warten auf den Server)");

    ASSERT_TRUE(broker.Start());
    Subscriber sub(broker, {"rufwacht/desk1/call"});
    ASSERT_TRUE(PollUntil(pub, [&] { return pub.bConnected() && pub.Waiting() == 0; }));
    std::istringstream lines(sub.Lines(CallPublisher::kMaxWaiting));
    std::string strLine;
    int i = 1;
    for (; std::getline(lines, strLine); ++i) {
        wire::CallPayload p;
        std::string strWhy;
        ASSERT_TRUE(wire::DecodeCallPayload(strLine.substr(strLine.find(' ') + 1), &p, &strWhy))
            << strLine;
        // Each with its own id, counted as the calls came.
        const std::string strCount = "-" + std::to_string(i + 1);
        EXPECT_EQ(p.strId.substr(p.strId.size() - strCount.size()), strCount) << strLine;
        p.strId.clear();
        EXPECT_EQ(p, Call(std::to_string(1000 + i), t0 + i)) << strLine;
    }
    EXPECT_EQ(i, int(CallPublisher::kMaxWaiting) + 1);
}

// The other desk: the mqtt line's connection, run again and again on a
// thread of its own as the line's driver runs it, and the calls it offers.
class OtherDesk : public lines::LineEvents {
public:
    explicit OtherDesk(const TestBroker& broker)
        : line_([] { return int64_t(std::time(nullptr)); }) {
        const lines::LineSettings s = {{"host", "127.0.0.1"},
                                       {"port", std::to_string(broker.Port())},
                                       {"topic", "rufwacht/desk1"}};
        run_ = std::thread([this, s] {
            do line_.Run(s, *this, stop_);
            while (!stop_.Wait(100));
        });
    }
    ~OtherDesk() {
        stop_.Wake();
        run_.join();
    }
    void Connected() override { ++nConnected; }
    void OfferCall(uint32_t, const std::string& strCaller, const std::string&) override {
        std::lock_guard<std::mutex> lock(mtx_);
        aOffered_.push_back(strCaller);
    }
    bool EndCall(uint32_t) override { return true; }
    void Trace(const std::string&) override {}

    std::vector<std::string> Offered() {
        std::lock_guard<std::mutex> lock(mtx_);
        return aOffered_;
    }
    // Polls the publisher until the desk was offered that number (or about
    // ten seconds passed); what it was offered, sorted.
    std::vector<std::string> OfferedBy(CallPublisher& pub, const std::string& strNumber) {
        PollUntil(pub, [&] {
            const std::vector<std::string> a = Offered();
            return std::find(a.begin(), a.end(), strNumber) != a.end();
        });
        std::vector<std::string> a = Offered();
        std::sort(a.begin(), a.end());
        return a;
    }
    std::atomic<int> nConnected{0};

private:
    lines::MqttConnection line_;
    lines::StopSignal stop_;
    std::thread run_;
    std::mutex mtx_;
    std::vector<std::string> aOffered_;
};

wire::CallPayload CallNow(const std::string& strNumber) {
    return Call(strNumber, int64_t(std::time(nullptr)));
}

// Desk A publishes, desk B reads on the mqtt line. The broker is killed
// while a call goes out and started again with every session lost; later
// B is away for a while and the broker keeps its session. B is offered
// every call of A, each once.
TEST(CallPublisher, EachCallOnceOnTheOtherDeskAcrossABrokerKilledAndRestarted) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady());
    CallPublisher pub({});
    ASSERT_TRUE(pub.Start(Settings(broker)));
    ASSERT_TRUE(PollUntil(pub, [&] { return pub.bConnected(); }));
    {
        OtherDesk b(broker);
        ASSERT_TRUE(PollUntil(pub, [&] { return b.nConnected > 0; }));
        pub.Publish(CallNow("01"));
        EXPECT_EQ(b.OfferedBy(pub, "01"), std::vector<std::string>{"01"});

        // Killed: the next call is handed to libmosquitto before the
        // publisher hears of it; the one after waits in the publisher.
        broker.Kill();
        pub.Publish(CallNow("02"));
        ASSERT_TRUE(PollUntil(pub, [&] { return !pub.bConnected(); }));
        pub.Publish(CallNow("03"));
        ASSERT_TRUE(broker.Start());
        ASSERT_TRUE(PollUntil(pub, [&] { return pub.bConnected() && pub.Waiting() == 0; }));
        ASSERT_TRUE(PollUntil(pub, [&] { return b.nConnected > 1; }));
        pub.Publish(CallNow("04"));
        EXPECT_EQ(b.OfferedBy(pub, "04"), (std::vector<std::string>{"01", "02", "03", "04"}));
    }
    // B away: the broker keeps what comes for it. A desk started anew
    // (nothing remembered) gets just that: the list of the last calls is
    // not read while the broker had the session.
    pub.Publish(CallNow("05"));
    pub.Publish(CallNow("06"));
    // Both reached the broker once the list after them did.
    ASSERT_TRUE(PollUntil(pub, [&] {
        return Retained(broker, "rufwacht/desk1/recent").find("\"06\"") != std::string::npos;
    }));
    OtherDesk b(broker);
    EXPECT_EQ(b.OfferedBy(pub, "06"), (std::vector<std::string>{"05", "06"}));
    pub.Publish(CallNow("07"));
    EXPECT_EQ(b.OfferedBy(pub, "07"), (std::vector<std::string>{"05", "06", "07"}));
}

TEST(CallPublisher, WrongPasswordAndRefusingBrokerNamedInTheState) {
    BrokerOptions o;
    o.strUser = "desk";
    o.strPassword = "richtig";
    TestBroker broker(o);
    ASSERT_TRUE(broker.bReady());
    std::vector<std::string> aTrace;
    CallPublisher pub([&](const std::string& s) { aTrace.push_back(s); });
    PublisherSettings s = Settings(broker);
    s.strUser = "desk";
    s.strPassword = "falsch";
    ASSERT_TRUE(pub.Start(s));
    const std::string strRefused =
        "Keine Verbindung zu 127.0.0.1:" + std::to_string(broker.Port()) +
        " (Anmeldung abgelehnt: Benutzer oder Passwort falsch)";
    ASSERT_TRUE(PollUntil(pub, [&] { return pub.StateText() == strRefused; })) << pub.StateText();
    // Calls wait meanwhile; nothing blocks.
    pub.Publish(Call("0891234", 1797758100));
    EXPECT_EQ(pub.Waiting(), 1u);
    EXPECT_EQ(aTrace.back(), "\n\n==> MQTT: " + strRefused);

    // Nobody listening: refused.
    const uint16_t wPort = mqtt_test::FreePort();
    s.wPort = wPort;
    // The same publisher is started again, which ends the attempts with the wrong password before
    // the new port is tried.
    ASSERT_TRUE(pub.Start(s));
    const std::string strAway =
        "Keine Verbindung zu 127.0.0.1:" + std::to_string(wPort) + " (Verbindung abgelehnt)";
    EXPECT_TRUE(PollUntil(pub, [&] { return pub.StateText() == strAway; })) << pub.StateText();
    pub.Stop();
}

TEST(CallPublisher, TlsWithTheBrokersCaFile) {
    BrokerOptions o;
    o.bTls = true;
    TestBroker broker(o);
    ASSERT_TRUE(broker.bReady());
    CallPublisher pub({});
    PublisherSettings s = Settings(broker);
    s.bTls = true;
    s.strCa = broker.CaFile();
    ASSERT_TRUE(pub.Start(s));
    EXPECT_TRUE(PollUntil(pub, [&] { return pub.bConnected(); })) << pub.StateText();

    // The system's certificates do not know the broker's.
    s.strCa.clear();
    ASSERT_TRUE(pub.Start(s));
    // Waits for the text and not just for a missing connection, because Start has already ended
    // the earlier one and bConnected alone would not show why the new one fails.
    EXPECT_TRUE(PollUntil(pub, [&] {
        return pub.StateText().find(
                   "(TLS-Verbindung gescheitert, Zertifikat nicht best\xE4tigt)") !=
               std::string::npos;
    })) << pub.StateText();
}

}  // namespace
}  // namespace desks
