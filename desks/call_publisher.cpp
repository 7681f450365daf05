// SPDX-License-Identifier: GPL-3.0-or-later
// The call publisher: libmosquitto's session, its queued callbacks, the
// waiting calls and the Home Assistant discovery.
#include "desks/call_publisher.h"

#include <mosquitto.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "util/windows_1252.h"
#include "wire/mqtt/mqtt_texts.h"
#include "wire/mqtt/node_name.h"

namespace desks {

namespace {

// Keeps one MQTT session with a broker and sends calls through it, split between threads.
// libmosquitto's callbacks and the starter thread only append to the queue in Shared, under its
// mutex; Poll takes the queue over and changes the connection state on the caller's thread, so
// bConnected_, aWaiting_ and aRecent_ need no lock. Start must succeed before Publish does
// anything; a call then goes out at once when connected, or waits until a good CONNACK comes
// through Poll. Stop ends both threads before it frees the session they use, and Start runs it
// first.
const char szTrace[] = "\n\n==> MQTT: ";

using wire::kTlsVerifyFailed;
using wire::MosquittoReason;
using wire::RefusedReason;

// A JSON string of UTF-8 text, quoted.
std::string JsonString(const std::string& s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += char(c);
        } else if (c < 0x20) {
            static const char szHex[] = "0123456789abcdef";
            r += "\\u00";
            r += szHex[c >> 4];
            r += szHex[c & 15];
        } else {
            r += char(c);
        }
    }
    return r + "\"";
}

// The result is a bare "device" member without outer braces, to be placed inside the object that
// EventConfig or SensorConfig builds. Both use the same identifier, which is how Home Assistant
// groups the two entities under one device.
std::string Device(const PublisherSettings& s) {
    const std::string strNode = CallPublisher::NodeName(s.strHostName);
    return "\"device\":{\"identifiers\":[" + JsonString(strNode) +
           "],\"name\":" + JsonString("Rufwacht " + s.strHostName) +
           ",\"manufacturer\":\"Rufwacht\",\"model\":\"Anrufmonitor\"}";
}

// "Anruf von 0891234 vom ..." or "Anruf ohne Rufnummer vom ...", for the trace.
std::string CallInTrace(const wire::CallPayload& call) {
    return "Anruf " +
           (call.strNumber.empty() ? std::string("ohne Rufnummer") : "von " + call.strNumber) +
           " vom " + wire::FormatCallTime(call.nTime, call.nUtcOffset);
}

std::string HourMinute(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // The remainders limit each number to two digits, so the text with its end mark fits the
    // buffer.
    char sz[8];
    std::snprintf(sz, sizeof sz, "%02d:%02d", tm.tm_hour % 100, tm.tm_min % 100);
    return sz;
}

}  // namespace

// What libmosquitto's thread and the starter thread hand to Poll.
struct CallPublisher::Shared {
    // One event for Poll. For Connack, nRc is the broker's answer, 0 meaning accepted; for
    // Disconnected, nRc is a libmosquitto error code and nErr an errno value or kTlsVerifyFailed;
    // strText is filled for Status only.
    struct Happening {
        enum class Kind { Connack, Disconnected, Status } kind;
        int nRc = 0;
        int nErr = 0;
        std::string strText;
    };
    // Guards aQueue and bStop, and bLoopStarted while the starter runs. Stop reads bLoopStarted
    // without it, but only after joining the starter.
    std::mutex mtx;
    std::condition_variable cv;
    std::deque<Happening> aQueue;
    bool bStop = false;
    bool bLoopStarted = false;
    // OpenSSL named the broker's certificate as unconfirmed in the log of
    // the starter's last connect.
    std::atomic<bool> bVerifyFailed{false};
    std::thread starter;

    // Connack and Disconnected are queued at whatever length, since losing one would leave
    // bConnected_ wrong. Status is dropped once more than 100 events are waiting.
    void Push(Happening h) {
        std::lock_guard<std::mutex> lock(mtx);
        // homeassistant/status may be flooded by others: a few are enough.
        if (h.kind == Happening::Kind::Status && aQueue.size() > 100) return;
        aQueue.push_back(std::move(h));
    }
};

namespace {

using Happening = CallPublisher::Shared::Happening;

void PublisherOnConnect(mosquitto*, void* pObj, int nRc) {
    static_cast<CallPublisher::Shared*>(pObj)->Push({Happening::Kind::Connack, nRc, 0, {}});
}

void PublisherOnDisconnect(mosquitto*, void* pObj, int nRc) {
    // Taken first, because the locking and allocation in Push may change errno.
    const int nErr = errno;
    static_cast<CallPublisher::Shared*>(pObj)->Push({Happening::Kind::Disconnected, nRc, nErr, {}});
}

// A failed TLS handshake ends the try without a disconnect; only the log
// says so.
void PublisherOnLog(mosquitto*, void* pObj, int nLevel, const char* psz) {
    if (nLevel != MOSQ_LOG_ERR || !psz) return;
    const std::string s(psz);
    // Only messages that begin with this text count. They are queued as a disconnect with
    // MOSQ_ERR_TLS, so OnDisconnected can show the reason like that of a lost connection.
    if (s.rfind("OpenSSL Error", 0) != 0) return;
    const int nErr =
        s.find("certificate verify failed") != std::string::npos ? kTlsVerifyFailed : 0;
    auto* pShared = static_cast<CallPublisher::Shared*>(pObj);
    // Set for the starter, which may be inside its connect call at this moment and reads the flag
    // once that returns.
    if (nErr == kTlsVerifyFailed) pShared->bVerifyFailed = true;
    pShared->Push({Happening::Kind::Disconnected, MOSQ_ERR_TLS, nErr, {}});
}

void PublisherOnMessage(mosquitto*, void* pObj, const mosquitto_message* pMsg) {
    // Drops empty and long payloads before copying. Poll compares the text with "online" only, so
    // nothing it would act on is lost. The payload has no end mark, hence the copy by length.
    if (pMsg->payloadlen <= 0 || pMsg->payloadlen > 64) return;
    std::string s(static_cast<const char*>(pMsg->payload), size_t(pMsg->payloadlen));
    static_cast<CallPublisher::Shared*>(pObj)->Push({Happening::Kind::Status, 0, 0, std::move(s)});
}

}  // namespace

CallPublisher::CallPublisher(TraceSink fTrace)
    : fTrace_(std::move(fTrace)), nStartTime_(int64_t(std::time(nullptr))) {
    // A function static is initialised once per process, however many publishers are created, and
    // before the first of them can call mosquitto_new.
    static const int nInit = mosquitto_lib_init();
    (void)nInit;
    strState_ = "MQTT nicht eingerichtet";
}

CallPublisher::~CallPublisher() {
    Stop();
}

std::string CallPublisher::NodeName(const std::string& strHostName) {
    return wire::NodeName(strHostName);
}

std::string CallPublisher::EventConfigTopic(const PublisherSettings& s) {
    return "homeassistant/event/" + NodeName(s.strHostName) + "/call/config";
}

std::string CallPublisher::SensorConfigTopic(const PublisherSettings& s) {
    return "homeassistant/sensor/" + NodeName(s.strHostName) + "/last_caller/config";
}

// The state and availability topics named here must stay the same as those SendCall, OnConnack and
// Stop publish to, or Home Assistant listens in the wrong place.
std::string CallPublisher::EventConfig(const PublisherSettings& s) {
    const std::string strNode = NodeName(s.strHostName);
    return "{\"name\":\"Anruf\",\"unique_id\":" + JsonString(strNode + "_call") +
           ",\"state_topic\":" + JsonString(s.strTopic + "/call") +
           ",\"event_types\":[\"incoming\",\"refused\"],\"availability_topic\":" +
           JsonString(s.strTopic + "/availability") + "," + Device(s) + "}";
}

// The value template shows the caller's name and falls back to the number when the name is empty.
// State and attributes read the same topic, so one message updates both.
std::string CallPublisher::SensorConfig(const PublisherSettings& s) {
    const std::string strNode = NodeName(s.strHostName);
    return "{\"name\":\"Letzter Anrufer\",\"unique_id\":" + JsonString(strNode + "_last_caller") +
           ",\"state_topic\":" + JsonString(s.strTopic + "/last_caller") +
           ",\"value_template\":\"{{ value_json.name if value_json.name else value_json.number "
           "}}\",\"json_attributes_topic\":" +
           JsonString(s.strTopic + "/last_caller") +
           ",\"availability_topic\":" + JsonString(s.strTopic + "/availability") + "," + Device(s) +
           "}";
}

std::string CallPublisher::Target() const {
    return Utf8ToWindows1252(s_.strServer) + ":" + std::to_string(s_.wPort);
}

// An unchanged text is neither stored nor traced, so a broker that stays away for the same reason
// gives one trace line, not one for each try.
void CallPublisher::SetState(const std::string& strState, bool bTrace) {
    if (strState == strState_) return;
    strState_ = strState;
    if (bTrace && fTrace_) fTrace_(szTrace + strState);
}

bool CallPublisher::Start(const PublisherSettings& s) {
    // Must come before s_ is replaced: Stop still publishes "offline" under the old topic. Calls
    // in aWaiting_ survive and go out over the new connection.
    Stop();
    s_ = s;
    const std::string strCall = s_.strTopic + "/call";
    if (s_.strServer.empty()) {
        SetState("MQTT nicht eingerichtet (kein Server angegeben)", true);
        return false;
    }
    // The check is made on a complete topic, as the prefix alone is never published to. A wildcard
    // such as + or # in it is refused here, where the user can be told, and not at each later
    // publish.
    if (s_.strTopic.empty() ||
        mosquitto_pub_topic_check2(strCall.c_str(), strCall.size()) != MOSQ_ERR_SUCCESS ||
        mosquitto_validate_utf8(strCall.c_str(), int(strCall.size())) != MOSQ_ERR_SUCCESS) {
        SetState("MQTT nicht eingerichtet (Thema " + Utf8ToWindows1252(s_.strTopic) +
                     " ist ung\xFCltig)",
                 true);
        return false;
    }

    pShared_ = std::make_shared<Shared>();
    // Without a client id the session has to be a clean one; libmosquitto then makes up an id. The
    // pointer to Shared is what each callback gets as pObj, so Shared must outlive the session.
    pMosq_ = mosquitto_new(nullptr, true, pShared_.get());
    if (!pMosq_) {
        SetState("MQTT nicht m\xF6glich (kein Speicher)", true);
        return false;
    }
    mosquitto_int_option(pMosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_reconnect_delay_set(pMosq_, 1, 60, true);
    mosquitto_connect_callback_set(pMosq_, PublisherOnConnect);
    mosquitto_disconnect_callback_set(pMosq_, PublisherOnDisconnect);
    mosquitto_message_callback_set(pMosq_, PublisherOnMessage);
    mosquitto_log_callback_set(pMosq_, PublisherOnLog);
    const std::string strAvailability = s_.strTopic + "/availability";
    // The will travels in the CONNECT packet, so it has to be set before the starter connects. 7
    // is the length of "offline".
    mosquitto_will_set(pMosq_, strAvailability.c_str(), 7, "offline", 1, true);
    std::string strWhy;
    if (!s_.strUser.empty() &&
        mosquitto_username_pw_set(pMosq_, s_.strUser.c_str(),
                                  s_.strPassword.empty() ? nullptr : s_.strPassword.c_str()) !=
            MOSQ_ERR_SUCCESS)
        strWhy = "Benutzer oder Passwort ung\xFCltig";
    if (strWhy.empty() && s_.bTls &&
        mosquitto_tls_set(pMosq_, s_.strCa.empty() ? nullptr : s_.strCa.c_str(),
                          s_.strCa.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                          nullptr) != MOSQ_ERR_SUCCESS)
        strWhy = s_.strCa.empty() ? std::string("TLS nicht einzurichten")
                                  : "CA-Datei " + Utf8ToWindows1252(s_.strCa) + " nicht lesbar";
    // Resets both pointers, so that after a failed Start the methods Poll, Publish and Stop return
    // at once.
    if (!strWhy.empty()) {
        mosquitto_destroy(pMosq_);
        pMosq_ = nullptr;
        pShared_.reset();
        SetState("MQTT nicht eingerichtet (" + strWhy + ")", true);
        return false;
    }

    SetState("Verbindung zu " + Target() + " wird aufgebaut", true);
    // The first connect may wait on DNS: on a thread of its own, tried
    // again with the same backoff as libmosquitto's until it starts.
    Shared* pShared = pShared_.get();
    mosquitto* pMosq = pMosq_;
    const std::string strHost = s_.strServer;
    const uint16_t wPort = s_.wPort;
    pShared->starter = std::thread([pShared, pMosq, strHost, wPort] {
        int nDelay = 1;
        for (;;) {
            // Cleared so that a failure which sets no errno does not report one left from an
            // earlier try.
            errno = 0;
            pShared->bVerifyFailed = false;
            const int nRc = mosquitto_connect_async(pMosq, strHost.c_str(), wPort, 60);
            // A broker that answers at once lets the TLS handshake fail here
            // already: the reason is the one OpenSSL logged meanwhile.
            const int nErr =
                nRc == MOSQ_ERR_TLS && pShared->bVerifyFailed ? kTlsVerifyFailed : errno;
            // Locked only after the connect call, since the log callback may run inside that call
            // and lock the same mutex in Push. From here bStop is checked and the loop started
            // under one lock, so Stop cannot slip in between: either the starter sees bStop, or
            // Stop finds bLoopStarted already settled.
            std::unique_lock<std::mutex> lock(pShared->mtx);
            if (pShared->bStop) return;
            if (nRc == MOSQ_ERR_SUCCESS) {
                pShared->bLoopStarted = mosquitto_loop_start(pMosq) == MOSQ_ERR_SUCCESS;
                return;
            }
            pShared->aQueue.push_back({Happening::Kind::Disconnected, nRc, nErr, {}});
            // Waiting on the condition variable releases the mutex and lets Stop end the pause
            // early.
            pShared->cv.wait_for(lock, std::chrono::seconds(nDelay),
                                 [pShared] { return pShared->bStop; });
            if (pShared->bStop) return;
            // The pauses run 1, 2, 4, 8, 16, 32 and then 60 seconds for each further try.
            nDelay = nDelay >= 32 ? 60 : nDelay * 2;
        }
    });
    return true;
}

void CallPublisher::Poll() {
    if (!pShared_) return;
    std::deque<Happening> aHappened;
    {
        // The lock is held for the swap alone, so the callbacks are not held up while the events
        // are handled. What they queue meanwhile waits for the next Poll.
        std::lock_guard<std::mutex> lock(pShared_->mtx);
        aHappened.swap(pShared_->aQueue);
    }
    for (const Happening& h : aHappened) {
        switch (h.kind) {
            case Happening::Kind::Connack:
                OnConnack(h.nRc);
                break;
            case Happening::Kind::Disconnected:
                OnDisconnected(h.nRc, h.nErr);
                break;
            case Happening::Kind::Status:
                if (bConnected_ && s_.bHomeAssistant && h.strText == "online") SendDiscovery();
                break;
        }
    }
}

void CallPublisher::OnConnack(int nRc) {
    if (nRc != 0) {
        bConnected_ = false;
        // Remembered so that the disconnect event that follows does not replace this reason in the
        // state text.
        bRefused_ = true;
        SetState("Keine Verbindung zu " + Target() + " (" + RefusedReason(nRc) + ")", true);
        return;
    }
    bConnected_ = true;
    bRefused_ = false;
    SetState("Verbunden mit " + Target() + " seit " + HourMinute(std::time(nullptr)), true);
    const std::string strAvailability = s_.strTopic + "/availability";
    mosquitto_publish(pMosq_, nullptr, strAvailability.c_str(), 6, "online", 1, true);
    if (s_.bHomeAssistant) {
        mosquitto_subscribe(pMosq_, nullptr, "homeassistant/status", 1);
        SendDiscovery();
    }
    // The calls that waited, in the order they came; then the last calls
    // again, for a broker that lost them and a desk that missed some.
    while (!aWaiting_.empty()) {
        // Copied before pop_front, which would destroy the element a reference points to.
        const wire::CallPayload call = aWaiting_.front();
        aWaiting_.pop_front();
        SendCall(call);
    }
    SendRecent();
}

void CallPublisher::OnDisconnected(int nRc, int nErr) {
    bConnected_ = false;
    if (nRc == MOSQ_ERR_SUCCESS) return;  // our own disconnect
    // A refused login is followed by the connection's end: the refusal is
    // the reason that stays.
    if (std::exchange(bRefused_, false)) return;
    SetState("Keine Verbindung zu " + Target() + " (" + MosquittoReason(nRc, nErr) + ")", true);
}

void CallPublisher::SendDiscovery() {
    const std::string aTopics[2] = {EventConfigTopic(s_), SensorConfigTopic(s_)};
    const std::string aConfigs[2] = {EventConfig(s_), SensorConfig(s_)};
    for (int i = 0; i < 2; ++i)
        mosquitto_publish(pMosq_, nullptr, aTopics[i].c_str(), int(aConfigs[i].size()),
                          aConfigs[i].data(), 1, true);
}

namespace {

// libmosquitto keeps a QoS 1 message it has queued until the broker
// confirms it, and sends it again after a reconnect: a publish that failed
// only because the connection broke has been taken all the same.
bool bTaken(int nRc) {
    return nRc == MOSQ_ERR_SUCCESS || nRc == MOSQ_ERR_NO_CONN || nRc == MOSQ_ERR_CONN_LOST ||
           nRc == MOSQ_ERR_ERRNO || nRc == MOSQ_ERR_PROTOCOL;
}

}  // namespace

// Sends the same payload twice: unretained on /call, so that a later subscriber does not take an
// old call for a new one, and retained on /last_caller. A call that libmosquitto did not take is
// traced and enters neither /last_caller nor aRecent_; it is not put back among the waiting ones.
void CallPublisher::SendCall(const wire::CallPayload& call) {
    const std::string strPayload = wire::EncodeCallPayload(call);
    const std::string strCall = s_.strTopic + "/call";
    const std::string strLast = s_.strTopic + "/last_caller";
    const int nRc = mosquitto_publish(pMosq_, nullptr, strCall.c_str(), int(strPayload.size()),
                                      strPayload.data(), 1, false);
    // The reason's errno before anything else can change it.
    const int nErr = errno;
    if (!bTaken(nRc)) {
        if (fTrace_)
            fTrace_(std::string(szTrace) + CallInTrace(call) +
                    " nicht ver\xF6"
                    "ffentlicht (" +
                    MosquittoReason(nRc, nErr) + ")");
        return;
    }
    mosquitto_publish(pMosq_, nullptr, strLast.c_str(), int(strPayload.size()), strPayload.data(),
                      1, true);
    aRecent_.push_back(strPayload);
    if (aRecent_.size() > wire::CallPayload::kMaxRecent) aRecent_.pop_front();
}

void CallPublisher::SendRecent() {
    // With no call sent yet, the list the broker still retains from an earlier run is left as it
    // is.
    if (aRecent_.empty()) return;
    // EncodeCallList takes a pointer and a count, so the strings must lie in one block, which a
    // deque does not promise.
    const std::vector<std::string> a(aRecent_.begin(), aRecent_.end());
    const std::string strList = wire::EncodeCallList(a.data(), a.size());
    const std::string strRecent = s_.strTopic + "/recent";
    mosquitto_publish(pMosq_, nullptr, strRecent.c_str(), int(strList.size()), strList.data(), 1,
                      true);
}

void CallPublisher::Publish(const wire::CallPayload& callIn) {
    if (!pMosq_) return;
    wire::CallPayload call = callIn;
    // Given before the call is sent or queued, so a waiting call keeps its id. The start time
    // tells runs of the program apart, the count tells calls apart, as in
    // rufwacht_desk_1_home-<start time>-1. A call later thrown out has used up its number: if 101
    // calls come while the broker is away, number 1 is dropped and 2 to 101 remain.
    call.strId = NodeName(s_.strHostName) + "-" + std::to_string(nStartTime_) + "-" +
                 std::to_string(++nCount_);
    if (bConnected_) {
        SendCall(call);
        SendRecent();
        return;
    }
    aWaiting_.push_back(call);
    if (aWaiting_.size() > kMaxWaiting) {
        // A reference into the deque, valid only until the pop_front below, so the trace line has
        // to be made first.
        const wire::CallPayload& old = aWaiting_.front();
        if (fTrace_)
            fTrace_(std::string(szTrace) + CallInTrace(old) + " verworfen (mehr als " +
                    std::to_string(kMaxWaiting) + " Anrufe warten auf den Server)");
        aWaiting_.pop_front();
    }
}

void CallPublisher::Stop() {
    if (!pShared_) return;
    {
        std::lock_guard<std::mutex> lock(pShared_->mtx);
        pShared_->bStop = true;
    }
    pShared_->cv.notify_all();
    if (pShared_->starter.joinable()) pShared_->starter.join();
    // Handles what is still queued, so that bConnected_ is up to date for the decisions below. A
    // CONNACK found here still sends the waiting calls.
    Poll();
    if (pShared_->bLoopStarted) {
        // After a proper DISCONNECT the broker discards the will, so "offline" has to be published
        // explicitly, and before the disconnect.
        if (bConnected_) {
            const std::string strAvailability = s_.strTopic + "/availability";
            mosquitto_publish(pMosq_, nullptr, strAvailability.c_str(), 7, "offline", 1, true);
        }
        mosquitto_disconnect(pMosq_);
        // The second argument forces the thread to end. When connected it is false, and the call
        // waits for the thread to finish after the disconnect; bConnected_ must therefore not be
        // reset earlier.
        mosquitto_loop_stop(pMosq_, !bConnected_);
    }
    // The session goes before Shared, because its callbacks hold a plain pointer to it.
    mosquitto_destroy(pMosq_);
    pMosq_ = nullptr;
    pShared_.reset();
    bConnected_ = false;
    SetState("MQTT beendet", false);
}

}  // namespace desks
