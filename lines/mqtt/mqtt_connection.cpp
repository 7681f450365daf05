// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT line: settings, one session with the broker per Run, and the
// calls read from its messages.
#include "lines/mqtt/mqtt_connection.h"

#include <mosquitto.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "lines/line_driver/line_texts.h"
#include "util/windows_1252.h"
#include "wire/mqtt/call_payload.h"
#include "wire/mqtt/mqtt_texts.h"
#include "wire/mqtt/node_name.h"

namespace lines {

namespace {

// Messages waiting for Run; beyond them libmosquitto's thread waits, so it
// reads no more from the broker (a broker flooding the topic fills no
// memory, and no call is dropped).
constexpr size_t kMaxPending = 1000;
// How often a held-back Run asks whether the program has fetched.
constexpr int kHoldBackPollMs = 20;

const char kBadNumber[] = "Nummer mit unzul\xE4ssigen Zeichen";

// An absent key and an empty value look the same to callers: both come back as "", so a blank port
// gets the default like a missing one.
std::string Setting(const LineSettings& s, const char* pszKey) {
    auto it = s.find(pszKey);
    return it == s.end() ? std::string() : it->second;
}

// What libmosquitto's thread tells Run, queued.
struct Happening {
    enum class Kind { Connack, Subscribed, Disconnected, Message };
    Kind kind = Kind::Message;
    int nRc = 0;
    int nErr = 0;
    std::string strPayload;
    bool bTooLong = false;
    bool bRecent = false;          // a message on <topic>/recent
    bool bSessionPresent = false;  // a connack: the broker kept our session
};

class Session {
public:
    void Push(Happening h) {
        {
            std::unique_lock<std::mutex> lock(mtx_);
            if (h.kind == Happening::Kind::Message)
                room_.wait(lock, [this] { return bClosed_ || queue_.size() < kMaxPending; });
            if (bClosed_ && h.kind == Happening::Kind::Message) {
                ++nDropped_;
                return;
            }
            queue_.push_back(std::move(h));
        }
        wake_.Wake();
    }
    std::deque<Happening> Take(size_t* pnDropped) {
        wake_.Drain();
        std::lock_guard<std::mutex> lock(mtx_);
        *pnDropped = nDropped_;
        nDropped_ = 0;
        room_.notify_all();
        return std::exchange(queue_, {});
    }
    // Run ends: a Push that waits for room returns, so libmosquitto's
    // thread can be joined.
    void Close() {
        std::lock_guard<std::mutex> lock(mtx_);
        bClosed_ = true;
        room_.notify_all();
    }
    int Fd() const { return wake_.Fd(); }
    // Set before the connection starts, read on libmosquitto's thread.
    std::string strRecentTopic;

    // OpenSSL logs a failed handshake in several lines, and the one that
    // names the unconfirmed certificate need not come first.
    void SetVerifyFailed() { bVerifyFailed_ = true; }
    bool bVerifyFailed() const { return bVerifyFailed_; }

private:
    std::atomic<bool> bVerifyFailed_{false};
    std::mutex mtx_;
    std::condition_variable room_;
    std::deque<Happening> queue_;
    size_t nDropped_ = 0;
    bool bClosed_ = false;
    StopSignal wake_;
};

extern "C" void OnConnect(mosquitto*, void* pObj, int nRc, int nFlags) {
    Happening h;
    h.kind = Happening::Kind::Connack;
    h.nRc = nRc;
    h.bSessionPresent = (nFlags & 1) != 0;
    static_cast<Session*>(pObj)->Push(std::move(h));
}

extern "C" void OnSubscribe(mosquitto*, void* pObj, int nMid, int nCount, const int* pGranted) {
    Happening h;
    h.kind = Happening::Kind::Subscribed;
    h.nErr = nMid;
    h.nRc = nCount > 0 && pGranted ? pGranted[0] : 0x80;
    static_cast<Session*>(pObj)->Push(std::move(h));
}

extern "C" void OnDisconnect(mosquitto*, void* pObj, int nRc) {
    Happening h;
    h.kind = Happening::Kind::Disconnected;
    h.nRc = nRc;
    // errno belongs to the thread, so it is read here on the calling thread; Run could not get it
    // later.
    h.nErr = errno;
    static_cast<Session*>(pObj)->Push(std::move(h));
}

// A failed TLS handshake ends libmosquitto's thread without a disconnect;
// only its log says so.
extern "C" void OnLog(mosquitto*, void* pObj, int nLevel, const char* psz) {
    if (nLevel != MOSQ_LOG_ERR || !psz) return;
    const std::string_view s(psz);
    // rfind with position 0 tests the start of the line; other error lines do not end the session.
    if (s.rfind("OpenSSL Error", 0) != 0) return;
    Happening h;
    h.kind = Happening::Kind::Disconnected;
    h.nRc = MOSQ_ERR_TLS;
    h.nErr = s.find("certificate verify failed") != std::string_view::npos ? kTlsVerifyFailed : 0;
    // The flag is set before the push, so that Run, once woken by this entry, already sees it.
    if (h.nErr == kTlsVerifyFailed) static_cast<Session*>(pObj)->SetVerifyFailed();
    static_cast<Session*>(pObj)->Push(std::move(h));
}

extern "C" void OnMessage(mosquitto*, void* pObj, const mosquitto_message* pMsg) {
    Happening h;
    h.kind = Happening::Kind::Message;
    const size_t nLen = pMsg->payloadlen > 0 ? size_t(pMsg->payloadlen) : 0;
    auto* pSession = static_cast<Session*>(pObj);
    h.bRecent = pMsg->topic && pSession->strRecentTopic == pMsg->topic;
    // A payload too long to be a call (or a list of calls) is kept only as
    // far as the trace shows it.
    h.bTooLong = nLen > (h.bRecent ? CallPayload::kMaxRecentPayload : CallPayload::kMaxPayload);
    h.strPayload.assign(static_cast<const char*>(pMsg->payload), h.bTooLong ? 64 : nLen);
    pSession->Push(std::move(h));
}

// Exact match: "TRUE", "yes" or "on" leave the setting off.
bool bOn(const std::string& s) {
    return s == "1" || s == "true";
}

// A client of the broker set up for the settings, its connection under
// way and libmosquitto's thread started; nullptr and the reason when one
// of them fails.
mosquitto* StartClient(const LineSettings& s, uint16_t wPort, Session& session,
                       std::string& strReason) {
    const std::string strUser = Setting(s, "user");
    const std::string strPassword = Setting(s, "password");
    const std::string strCa = Setting(s, "ca");
    // A session of our own at the broker: what is published while the line
    // is away waits there.
    char szHost[256] = {};
    if (gethostname(szHost, sizeof szHost - 1) != 0 || !szHost[0])
        std::snprintf(szHost, sizeof szHost, "localhost");
    const std::string strClientId = MqttConnection::ClientId(szHost);
    mosquitto* pMosq = mosquitto_new(strClientId.c_str(), false, &session);
    if (!pMosq) {
        strReason = "kein Speicher";
        return nullptr;
    }
    mosquitto_int_option(pMosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // libmosquitto's own reconnect stays short: the frame decides the pauses.
    mosquitto_reconnect_delay_set(pMosq, 1, 1, false);
    mosquitto_connect_with_flags_callback_set(pMosq, OnConnect);
    mosquitto_subscribe_callback_set(pMosq, OnSubscribe);
    mosquitto_disconnect_callback_set(pMosq, OnDisconnect);
    mosquitto_message_callback_set(pMosq, OnMessage);
    mosquitto_log_callback_set(pMosq, OnLog);

    int nRc = MOSQ_ERR_SUCCESS;
    if (!strUser.empty())
        nRc = mosquitto_username_pw_set(pMosq, strUser.c_str(),
                                        strPassword.empty() ? nullptr : strPassword.c_str());
    if (nRc != MOSQ_ERR_SUCCESS) strReason = "Benutzer oder Passwort ung\xFCltig";
    if (strReason.empty() && bOn(Setting(s, "tls"))) {
        // Without a CA file, the system's certificates decide.
        nRc = mosquitto_tls_set(pMosq, strCa.empty() ? nullptr : strCa.c_str(),
                                strCa.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                                nullptr);
        if (nRc != MOSQ_ERR_SUCCESS)
            strReason = strCa.empty() ? std::string("TLS nicht einzurichten")
                                      : "CA-Datei " + Utf8ToWindows1252(strCa) + " nicht lesbar";
    }
    if (strReason.empty()) {
        errno = 0;
        nRc = mosquitto_connect_async(pMosq, Setting(s, "host").c_str(), wPort, 60);
        // A broker that answers at once lets the TLS handshake fail here
        // already; OpenSSL's lines went to the log callback meanwhile.
        const int nErr = nRc == MOSQ_ERR_TLS && session.bVerifyFailed() ? kTlsVerifyFailed : errno;
        if (nRc != MOSQ_ERR_SUCCESS) strReason = MosquittoReason(nRc, nErr);
    }
    if (strReason.empty() && mosquitto_loop_start(pMosq) != MOSQ_ERR_SUCCESS)
        strReason = "MQTT-Thread nicht zu starten";
    if (!strReason.empty()) {
        mosquitto_destroy(pMosq);
        return nullptr;
    }
    return pMosq;
}

// One Run's session with the broker, on the frame's thread: what each
// happening queued by libmosquitto's thread does, until a reason ends it.
class SessionRun {
public:
    SessionRun(MqttConnection& line, mosquitto* pMosq, Session& session, LineEvents& ev,
               const StopSignal& stop, std::string strTopic)
        : line_(line),
          pMosq_(pMosq),
          session_(session),
          ev_(ev),
          stop_(stop),
          strTopic_(std::move(strTopic)) {}

    // Waits for and acts on the happenings; the reason the session ended.
    std::string Loop() {
        // The handler of each Happening::Kind, in its order.
        using Handler = void (SessionRun::*)(Happening&);
        static constexpr Handler kHandlers[] = {&SessionRun::Connack, &SessionRun::Subscribed,
                                                &SessionRun::Disconnected, &SessionRun::Message};
        const auto tDeadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
        while (strReason_.empty()) {
            int nWait = -1;
            if (!bUp_) {
                const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       tDeadline - std::chrono::steady_clock::now())
                                       .count();
                nWait = nLeft < 0 ? 0 : int(nLeft);
            }
            pollfd aPoll[2] = {{session_.Fd(), POLLIN, 0}, {stop_.Fd(), POLLIN, 0}};
            const int nPolled = poll(aPoll, 2, nWait);
            if (nPolled < 0 && errno == EINTR) continue;
            if (nPolled < 0 || (aPoll[1].revents & POLLIN)) return "angehalten";
            if (nPolled == 0)
                return "keine Antwort in " + std::to_string(kConnectTimeoutMs / 1000) + " s";
            size_t nDropped = 0;
            for (Happening& h : session_.Take(&nDropped)) {
                if (!strReason_.empty()) break;
                (this->*kHandlers[size_t(h.kind)])(h);
            }
            if (nDropped)
                ev_.Trace(std::string("\n\n==> ") + line_.Name() + ": " + std::to_string(nDropped) +
                          " Nachrichten verworfen (zu viele auf einmal)");
        }
        return strReason_;
    }

private:
    static constexpr int kConnectTimeoutMs = MqttConnection::kConnectTimeoutMs;

    void Connack(Happening& h) {
        if (h.nRc != 0) {
            strReason_ = RefusedReason(h.nRc);
            return;
        }
        const int nRc = mosquitto_subscribe(pMosq_, &nCallMid_, strTopic_.c_str(), 1);
        if (nRc != MOSQ_ERR_SUCCESS) strReason_ = MosquittoReason(nRc, errno);
        // Without our session the broker holds nothing we missed: the other
        // monitor's last calls say what.
        bWantRecent_ = !h.bSessionPresent;
        if (bWantRecent_)
            mosquitto_subscribe(pMosq_, nullptr, session_.strRecentTopic.c_str(), 1);
        else
            mosquitto_unsubscribe(pMosq_, nullptr, session_.strRecentTopic.c_str());
    }

    void Subscribed(Happening& h) {
        if (h.nErr != nCallMid_) {
            // <topic>/recent refused: the line does without.
            if (h.nRc > 2) bWantRecent_ = false;
            return;
        }
        if (h.nRc > 2) {
            strReason_ = "Abonnieren von " + Utf8ToWindows1252(strTopic_) + " vom Server abgelehnt";
            return;
        }
        if (!bUp_) ev_.Connected();
        bUp_ = true;
    }

    void Disconnected(Happening& h) {
        if (h.nRc == MOSQ_ERR_TLS && h.nErr != kTlsVerifyFailed) {
            // The rest of OpenSSL's lines follow at once.
            for (int i = 0; i < 30 && !session_.bVerifyFailed(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (session_.bVerifyFailed()) h.nErr = kTlsVerifyFailed;
        }
        strReason_ = MosquittoReason(h.nRc, h.nErr);
    }

    void Message(Happening& h) {
        // While the program's backlog is full no message is taken:
        // libmosquitto's queue and, once it is full, the broker hold the
        // rest.
        pollfd stop = {stop_.Fd(), POLLIN, 0};
        while (ev_.bHoldBack() && poll(&stop, 1, kHoldBackPollMs) == 0) {
        }
        if (ev_.bHoldBack()) {
            strReason_ = "angehalten";
            return;
        }
        if (h.bRecent) {
            // Read once after each subscribe.
            if (!std::exchange(bWantRecent_, false)) return;
            mosquitto_unsubscribe(pMosq_, nullptr, session_.strRecentTopic.c_str());
        }
        if (h.bTooLong)
            ev_.Trace(std::string("\n\n==> ") + line_.Name() +
                      ": Nachricht \xFC"
                      "bergangen (l\xE4nger als " +
                      std::to_string(h.bRecent ? CallPayload::kMaxRecentPayload
                                               : CallPayload::kMaxPayload) +
                      " Bytes): " + Shown(h.strPayload));
        else if (h.bRecent)
            line_.HandleRecent(h.strPayload, ev_);
        else
            line_.HandleMessage(h.strPayload, ev_);
    }

    MqttConnection& line_;
    mosquitto* const pMosq_;
    Session& session_;
    LineEvents& ev_;
    const StopSignal& stop_;
    const std::string strTopic_;
    std::string strReason_;
    bool bUp_ = false;
    bool bWantRecent_ = false;  // <topic>/recent is yet to be read
    int nCallMid_ = -1;         // the subscription to <topic>/call
};

}  // namespace

// A function's static is initialized once even when several connections are made, so the library
// is set up a single time.
MqttConnection::MqttConnection(Clock fnNow) : fnNow_(std::move(fnNow)) {
    // Never cleaned up: the program may use the library itself.
    static const int nInit = mosquitto_lib_init();
    (void)nInit;
}

bool MqttConnection::bKnowsKey(const std::string& strKey) const {
    return strKey == "host" || strKey == "port" || strKey == "topic" || strKey == "user" ||
           strKey == "password" || strKey == "tls" || strKey == "ca";
}

// Returns 0 for an unusable port, which Missing reports. The limit of five digits keeps std::stoul
// from overflowing: "99999" is converted and then fails the range check, "123456" is refused
// before.
uint16_t MqttConnection::Port(const LineSettings& s) {
    const std::string str = Setting(s, "port");
    if (str.empty()) return kDefaultPort;
    if (str.size() > 5 || str.find_first_not_of("0123456789") != std::string::npos) return 0;
    unsigned long n = std::stoul(str);
    return n > 0 && n <= 65535 ? uint16_t(n) : 0;
}

// Returns the first problem found, or "" when the settings suffice. The settings are UTF-8, the
// returned texts Windows-1252, hence the conversions.
std::string MqttConnection::Missing(const LineSettings& s) const {
    if (Setting(s, "host").empty()) return "kein Server angegeben";
    if (Port(s) == 0) return "Port " + Utf8ToWindows1252(Setting(s, "port")) + " ist ung\xFCltig";
    const std::string strTopic = Setting(s, "topic");
    if (strTopic.empty()) return "kein Thema angegeben";
    // One monitor's topic: no wildcard, valid UTF-8, within MQTT's bounds.
    const std::string strCall = strTopic + "/call";
    // The name is checked with its suffix, since that is what Run subscribes to and its length
    // counts against the limit.
    if (mosquitto_pub_topic_check2(strCall.c_str(), strCall.size()) != MOSQ_ERR_SUCCESS ||
        mosquitto_validate_utf8(strCall.c_str(), int(strCall.size())) != MOSQ_ERR_SUCCESS)
        return "Thema " + Utf8ToWindows1252(strTopic) + " ist ung\xFCltig";
    return "";
}

std::string MqttConnection::Target(const LineSettings& s) const {
    return Utf8ToWindows1252(Setting(s, "host")) + ":" + std::to_string(Port(s)) + "/" +
           Utf8ToWindows1252(Setting(s, "topic"));
}

std::string MqttConnection::ClientId(const std::string& strHostName) {
    return NodeName(strHostName) + "_line";
}

std::string MqttConnection::Refusal(const CallPayload& p) {
    if (p.strNumber.find_first_not_of("0123456789+*#") != std::string::npos) return kBadNumber;
    const int64_t nNow = fnNow_();
    if (nNow - p.nTime > kMaxAgeSeconds) return "\xE4lter als zwei Minuten";
    if (p.nTime - nNow > kMaxAgeSeconds) return "mehr als zwei Minuten in der Zukunft";
    // The ids remembered are those of the last ten minutes.
    while (!aSeenOrder_.empty() &&
           (aSeenOrder_.size() > kMaxSeen || nNow - aSeenOrder_.front().first > kSeenSeconds ||
            aSeenOrder_.front().first > nNow + kSeenSeconds)) {
        aSeen_.erase(aSeenOrder_.front().second);
        aSeenOrder_.pop_front();
    }
    if (!p.strId.empty() && aSeen_.count(p.strId)) return "schon angeboten";
    return "";
}

void MqttConnection::Offer(const CallPayload& p, LineEvents& ev) {
    if (!p.strId.empty()) {
        aSeen_.insert(p.strId);
        aSeenOrder_.emplace_back(fnNow_(), p.strId);
    }
    const uint32_t nKey = nNextKey_++;
    ev.OfferCall(nKey, p.strNumber, p.strEAZ);
    ev.EndCall(nKey);
}

void MqttConnection::HandleMessage(std::string_view strPayload, LineEvents& ev) {
    const std::string strPrefix = std::string("\n\n==> ") + Name() + ": ";
    CallPayload p;
    std::string strWhy;
    if (!DecodeCallPayload(strPayload, &p, &strWhy)) {
        ev.Trace(strPrefix +
                 "Nachricht \xFC"
                 "bergangen (" +
                 strWhy + "): " + Shown(strPayload));
        return;
    }
    const std::string strWho =
        p.strNumber.empty() ? std::string("ohne Rufnummer") : "von " + Shown(p.strNumber);
    strWhy = Refusal(p);
    if (!strWhy.empty()) {
        // A number of characters not allowed is not shown with a time.
        const std::string strWhen =
            strWhy == kBadNumber ? std::string() : " vom " + FormatCallTime(p.nTime, p.nUtcOffset);
        ev.Trace(strPrefix + "Anruf " + strWho + strWhen +
                 " \xFC"
                 "bergangen (" +
                 strWhy + ")");
        return;
    }
    Offer(p, ev);
}

void MqttConnection::HandleRecent(std::string_view strPayload, LineEvents& ev) {
    std::vector<CallPayload> aCalls;
    std::string strWhy;
    if (!DecodeCallList(strPayload, &aCalls, &strWhy)) {
        ev.Trace(std::string("\n\n==> ") + Name() +
                 ": Liste der letzten Anrufe \xFC"
                 "bergangen (" +
                 strWhy + "): " + Shown(strPayload));
        return;
    }
    for (const CallPayload& p : aCalls)
        if (!p.strId.empty() && Refusal(p).empty()) Offer(p, ev);
}

std::string MqttConnection::Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) {
    Session session;
    session.strRecentTopic = Setting(s, "topic") + "/recent";
    std::string strReason;
    mosquitto* pMosq = StartClient(s, Port(s), session, strReason);
    if (!pMosq) return strReason;
    strReason = SessionRun(*this, pMosq, session, ev, stop, Setting(s, "topic") + "/call").Loop();
    session.Close();
    mosquitto_disconnect(pMosq);
    mosquitto_loop_stop(pMosq, false);
    mosquitto_destroy(pMosq);
    return strReason;
}

}  // namespace lines
