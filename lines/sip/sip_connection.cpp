// SPDX-License-Identifier: GPL-3.0-or-later
// The SIP extension line's registration and calls on sofia-sip's user
// agent, run on the frame's thread.
#include "lines/sip/sip_connection.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <utility>

// The pointers sofia hands back to our callbacks.
#define NUA_MAGIC_T lines::SipConnection::Session
#define NUA_HMAGIC_T void
#define SU_ROOT_MAGIC_T lines::SipConnection::Session
#define SU_WAKEUP_ARG_T void

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nta_tag.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/su.h>
#include <sofia-sip/tport_tag.h>

#include "lines/line_driver/line_texts.h"
#include "lines/sip/registrar_certificate.h"
#include "lines/sip/sip_call_parties.h"

namespace lines {

namespace {

using Clock = std::chrono::steady_clock;

std::string Setting(const LineSettings& s, const char* pszKey) {
    auto it = s.find(pszKey);
    return it == s.end() ? std::string() : it->second;
}

// A host as it may stand in a SIP URI: a name, an IPv4 address or an IPv6
// address (without brackets); anything else could change the URI.
bool bHostOk(const std::string& str) {
    if (str.empty() || str.size() > 253) return false;
    const bool bV6 = str.find(':') != std::string::npos;
    for (char c : str) {
        const bool bAlnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(bAlnum || c == '.' || c == '-' || (bV6 && c == ':'))) return false;
    }
    return true;
}

std::string UriHost(const std::string& strHost) {
    return strHost.find(':') != std::string::npos ? "[" + strHost + "]" : strHost;
}

// The user name as a URI's user part: unreserved characters kept, the
// rest %XX, so that no name can add parameters or headers.
std::string EscapedUser(const std::string& str) {
    std::string r;
    for (unsigned char c : str) {
        const bool bKeep =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            std::string_view("-_.!~*'()&=+$,").find(char(c)) != std::string_view::npos;
        if (bKeep) {
            r += char(c);
        } else {
            char a[4];
            std::snprintf(a, sizeof a, "%%%02X", c);
            r += a;
        }
    }
    return r;
}

// The any-address of IPv6 (or IPv4) with wPort into ss; its length.
socklen_t AnyAddress(bool bV6, uint16_t wPort, sockaddr_storage& ss) {
    if (bV6) {
        auto* p = reinterpret_cast<sockaddr_in6*>(&ss);
        p->sin6_family = AF_INET6;
        p->sin6_addr = in6addr_any;
        p->sin6_port = htons(wPort);
        return sizeof *p;
    }
    auto* p = reinterpret_cast<sockaddr_in*>(&ss);
    p->sin_family = AF_INET;
    p->sin_addr.s_addr = htonl(INADDR_ANY);
    p->sin_port = htons(wPort);
    return sizeof *p;
}

// A local port that is free now for UDP and TCP on every address.
uint16_t FreeLocalPort() {
    for (int nTry = 0; nTry < 20; ++nTry) {
        int fdUdp = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        bool bV6 = fdUdp >= 0;
        if (!bV6) fdUdp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fdUdp < 0) return 0;
        sockaddr_storage ss{};
        socklen_t n = AnyAddress(bV6, 0, ss);
        uint16_t wPort = 0;
        if (bind(fdUdp, reinterpret_cast<sockaddr*>(&ss), n) == 0 &&
            getsockname(fdUdp, reinterpret_cast<sockaddr*>(&ss), &n) == 0)
            wPort = ntohs(bV6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                              : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
        // The same port must be free for TCP too.
        bool bTcp = false;
        if (wPort) {
            const int fdTcp = socket(ss.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (bV6) reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port = htons(wPort);
            bTcp = fdTcp >= 0 && bind(fdTcp, reinterpret_cast<sockaddr*>(&ss), n) == 0;
            if (fdTcp >= 0) close(fdTcp);
        }
        close(fdUdp);
        if (wPort && bTcp) return wPort;
    }
    return 0;
}

// Whether wPort can be bound now for UDP and TCP on every address, as the
// user agent binds it. TCP as sofia does, with SO_REUSEADDR: a closed
// connection's TIME_WAIT does not take the port.
bool bLocalPortFree(uint16_t wPort) {
    for (int nType : {SOCK_DGRAM, SOCK_STREAM}) {
        int fd = socket(AF_INET6, nType | SOCK_CLOEXEC, 0);
        const bool bV6 = fd >= 0;
        if (!bV6) fd = socket(AF_INET, nType | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (nType == SOCK_STREAM) {
            const int nOn = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
        }
        sockaddr_storage ss{};
        const socklen_t n = AnyAddress(bV6, wPort, ss);
        const bool bFree = bind(fd, reinterpret_cast<sockaddr*>(&ss), n) == 0;
        close(fd);
        if (!bFree) return false;
    }
    return true;
}

// The process's open sockets, by descriptor.
std::set<int> OpenSockets() {
    std::set<int> aFds;
    DIR* pDir = opendir("/proc/self/fd");
    if (!pDir) return aFds;
    const int fdDir = dirfd(pDir);
    while (const dirent* p = readdir(pDir)) {
        char* pEnd = nullptr;
        const long n = std::strtol(p->d_name, &pEnd, 10);
        if (pEnd == p->d_name || *pEnd || n == fdDir) continue;
        char a[16] = "";
        if (readlinkat(fdDir, p->d_name, a, sizeof a - 1) > 0 &&
            std::string_view(a).substr(0, 7) == "socket:")
            aFds.insert(int(n));
    }
    closedir(pDir);
    return aFds;
}

// sofia opens its sockets without close-on-exec: a program started while
// the line runs would hold the local port, and the next run could not bind
// it again. The sockets that came with nua_create get it.
void CloseOnExec(const std::set<int>& aBefore) {
    for (int fd : OpenSockets()) {
        if (aBefore.count(fd)) continue;
        const int nFlags = fcntl(fd, F_GETFD);
        if (nFlags >= 0 && !(nFlags & FD_CLOEXEC)) fcntl(fd, F_SETFD, nFlags | FD_CLOEXEC);
    }
}

const char kSystemCaFile[] = "/etc/ssl/certs/ca-certificates.crt";

// The folder sofia reads TLS's trusted certificates from (cafile.pem), made
// for one run and removed with it.
class TlsFolder {
public:
    ~TlsFolder() {
        if (strPath_.empty()) return;
        unlink((strPath_ + "/cafile.pem").c_str());
        rmdir(strPath_.c_str());
    }
    bool Make(const std::string& strCa) {
        const char* pszBase = std::getenv("XDG_RUNTIME_DIR");
        std::string str =
            std::string(pszBase && *pszBase ? pszBase : "/tmp") + "/rufwacht-sip.XXXXXX";
        if (!mkdtemp(str.data())) return false;
        strPath_ = str;
        std::ifstream in(strCa.empty() ? kSystemCaFile : strCa, std::ios::binary);
        if (!in) return false;
        std::ofstream out(strPath_ + "/cafile.pem", std::ios::binary);
        out << in.rdbuf();
        return bool(out);
    }
    const std::string& Path() const { return strPath_; }

private:
    std::string strPath_;
};

std::string StatusText(int nStatus, const char* pszPhrase) {
    if (nStatus == 408) return "keine Antwort";
    return "SIP " + std::to_string(nStatus) + " " + Shown(pszPhrase ? pszPhrase : "");
}

}  // namespace

// One run of the user agent: what the callbacks share.
struct SipConnection::Session {
    enum class Phase { Registering, Unregistering, ShuttingDown, Done };

    LineEvents& ev;
    const LineSettings& s;
    SipConnection& line;
    su_root_t* pRoot = nullptr;
    nua_t* pNua = nullptr;
    nua_handle_t* pRegister = nullptr;
    Phase phase = Phase::Registering;
    bool bRegistered = false;
    bool bAnswered = false;     // credentials given for the last challenge
    bool bTurningAway = false;  // calls are answered 480 while the line holds back
    std::string strReason;      // why the registration ended
    Clock::time_point tDeadline{};
    struct Call {
        uint32_t nKey = 0;
        bool bEnded = false;
    };
    std::map<nua_handle_t*, Call> calls;
    std::map<uint32_t, nua_handle_t*> byKey;

    Session(LineEvents& e, const LineSettings& settings, SipConnection& l)
        : ev(e), s(settings), line(l) {}

    void Trace(const std::string& str) { ev.Trace("\n\n==> SIP: " + str); }
    void Fail(const std::string& strWhy) {
        if (strReason.empty()) strReason = strWhy;
        if (phase == Phase::Registering)
            phase = bRegistered ? Phase::Unregistering : Phase::ShuttingDown;
    }
    void EndCall(nua_handle_t* nh) {
        auto it = calls.find(nh);
        if (it == calls.end() || it->second.bEnded) return;
        it->second.bEnded = true;
        ev.EndCall(it->second.nKey);
    }
    void OnEvent(nua_event_t e, int nStatus, const char* pszPhrase, nua_handle_t* nh,
                 const sip_t* sip);
    void OnRegister(int nStatus, const char* pszPhrase, nua_handle_t* nh, const sip_t* sip);
    void OnInvite(nua_handle_t* nh, const sip_t* sip);
    void OnAnswers();
    // sofia's credentials for a challenge: "scheme:realm:user:password".
    std::string Credentials(const msg_auth_t* pAuth, const char* pszRealm) const {
        return std::string(pAuth->au_scheme) + ":" + pszRealm + ":" + Setting(s, "user") + ":" +
               Setting(s, "password");
    }
};

void SipConnection::Session::OnRegister(int nStatus, const char* pszPhrase, nua_handle_t* nh,
                                        const sip_t* sip) {
    if (nStatus < 200) return;
    if (nStatus < 300) {
        bAnswered = false;
        if (!bRegistered) {
            bRegistered = true;
            ev.Connected();
        }
        return;
    }
    const std::string strHost = Setting(s, "host");
    const std::string strRefused =
        "Anmeldung bei " + Shown(strHost) + " abgelehnt (falsches Passwort?)";
    if (nStatus == 401 || nStatus == 407) {
        const msg_auth_t* pAuth =
            nStatus == 401 ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
        const char* pszRealm = pAuth ? msg_params_find(pAuth->au_params, "realm=") : nullptr;
        // A challenge repeated after the answer: the credentials are wrong.
        if (!bAnswered && pAuth && pszRealm) {
            bAnswered = true;
            nua_authenticate(nh, NUTAG_AUTH(Credentials(pAuth, pszRealm).c_str()), TAG_END());
            return;
        }
        ev.CredentialsRefused(strRefused);
        Fail("falsches Passwort?");
        return;
    }
    // 403 from the registrar, 904 from sofia for a challenge it cannot meet
    // again.
    if (nStatus == 403 || nStatus == 904) {
        ev.CredentialsRefused(strRefused);
        Fail("falsches Passwort?");
        return;
    }
    bRegistered = false;  // a failed refresh leaves no registration to end
    Fail(StatusText(nStatus, pszPhrase));
}

void SipConnection::Session::OnInvite(nua_handle_t* nh, const sip_t* sip) {
    const SipCallParties p = ReadCallParties(sip);
    // While the program's backlog is full no call is offered: an INVITE
    // cannot wait at the registrar as a router's lines wait in TCP, so this
    // telephone answers 480 and the registrar's other telephones ring on.
    // Calls offered before go on and still end with DISCONNECT IND. One
    // trace line for each run of such calls.
    if (ev.bHoldBack()) {
        nua_respond(nh, SIP_480_TEMPORARILY_UNAVAILABLE, NUTAG_WITH_THIS(pNua), TAG_END());
        if (!std::exchange(bTurningAway, true))
            Trace("Anruf " +
                  (p.strCaller.empty() ? std::string("ohne Rufnummer")
                                       : "von " + Shown(p.strCaller)) +
                  " nicht angeboten (Programm holt keine Meldungen ab), 480 gesendet; ebenso "
                  "an jeden weiteren Anrufer, bis das Programm wieder abholt");
        return;
    }
    bTurningAway = false;
    const uint32_t nKey = line.nNextKey_++;
    if (line.nNextKey_ == 0) line.nNextKey_ = 1;
    calls[nh] = Call{nKey, false};
    byKey[nKey] = nh;
    nua_respond(nh, SIP_180_RINGING, NUTAG_WITH_THIS(pNua), TAG_END());
    if (!p.strUnreadable.empty())
        Trace("Anrufer ohne lesbare Rufnummer (" + Shown(p.strUnreadable) + ")");
    ev.OfferCall(nKey, p.strCaller, p.strCalled);
}

void SipConnection::Session::OnAnswers() {
    for (const CapiFace::Answer& a : ev.TakeAnswers()) {
        auto it = byKey.find(a.nKey);
        if (it == byKey.end()) continue;
        auto itCall = calls.find(it->second);
        if (itCall == calls.end() || itCall->second.bEnded) continue;
        if (!a.bReject) {
            Trace("Annehmen ist auf diesem Anschluss nicht m\xF6glich");
            continue;
        }
        if (Setting(s, "reject") == "486")
            nua_respond(it->second, SIP_486_BUSY_HERE, TAG_END());
        else
            nua_respond(it->second, SIP_603_DECLINE, TAG_END());
        EndCall(it->second);
    }
}

void SipConnection::Session::OnEvent(nua_event_t e, int nStatus, const char* pszPhrase,
                                     nua_handle_t* nh, const sip_t* sip) {
    switch (e) {
        case nua_r_register:
            if (nh == pRegister && phase == Phase::Registering)
                OnRegister(nStatus, pszPhrase, nh, sip);
            break;
        case nua_r_unregister:
            if (nh != pRegister || nStatus < 200) break;
            if ((nStatus == 401 || nStatus == 407) && phase == Phase::Unregistering && !bAnswered) {
                // The un-REGISTER is challenged too.
                bAnswered = true;
                const msg_auth_t* pAuth =
                    nStatus == 401 ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
                const char* pszRealm =
                    pAuth ? msg_params_find(pAuth->au_params, "realm=") : nullptr;
                if (pszRealm) {
                    nua_authenticate(nh, NUTAG_AUTH(Credentials(pAuth, pszRealm).c_str()),
                                     TAG_END());
                    break;
                }
            }
            if (phase == Phase::Unregistering) {
                phase = Phase::ShuttingDown;
            } else if (phase == Phase::Registering) {
                // A refresh that failed: the registration is gone.
                bRegistered = false;
                Fail(StatusText(nStatus, pszPhrase));
            }
            break;
        case nua_i_invite:
            if (phase == Phase::Registering && sip)
                OnInvite(nh, sip);
            else
                nua_respond(nh, SIP_480_TEMPORARILY_UNAVAILABLE, NUTAG_WITH_THIS(pNua), TAG_END());
            break;
        case nua_i_cancel:
        case nua_i_bye:
            EndCall(nh);
            break;
        case nua_r_shutdown:
            if (nStatus >= 200) phase = Phase::Done;
            break;
        default:
            break;
    }
}

namespace {

void Callback(nua_event_t e, int nStatus, char const* pszPhrase, nua_t*,
              SipConnection::Session* pSession, nua_handle_t* nh, void*, sip_t const* sip,
              tagi_t aTags[]) {
    if (e == nua_i_state) {
        int nState = nua_callstate_init;
        tl_gets(aTags, NUTAG_CALLSTATE_REF(nState), TAG_END());
        if (nState != nua_callstate_terminated) return;
        // The call is over: its handle goes, also one turned away unoffered.
        auto it = pSession->calls.find(nh);
        if (it != pSession->calls.end()) {
            pSession->EndCall(nh);
            pSession->byKey.erase(it->second.nKey);
            pSession->calls.erase(it);
        }
        if (nh != pSession->pRegister) nua_handle_destroy(nh);
        return;
    }
    pSession->OnEvent(e, nStatus, pszPhrase, nh, sip);
}

int OnStop(SipConnection::Session* pSession, su_wait_t*, void*) {
    pSession->Fail("");
    return 0;
}

int OnAnswer(SipConnection::Session* pSession, su_wait_t*, void*) {
    pSession->OnAnswers();
    return 0;
}

}  // namespace

bool SipConnection::bKnowsKey(const std::string& strKey) const {
    for (const char* psz :
         {"host", "port", "user", "password", "transport", "ca", "domain", "reject", "tls"})
        if (strKey == psz) return true;
    return false;
}

std::string SipConnection::Transport(const LineSettings& s) {
    std::string str = Setting(s, "transport");
    if (str.empty()) str = Setting(s, "tls") == "1" ? "tls" : "udp";
    return str;
}

uint16_t SipConnection::Port(const LineSettings& s) {
    const std::string str = Setting(s, "port");
    if (!str.empty() && str.size() <= 5 &&
        str.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long n = std::stoul(str);
        if (n > 0 && n <= 65535) return uint16_t(n);
    }
    return Transport(s) == "tls" ? kDefaultTlsPort : kDefaultPort;
}

std::string SipConnection::Missing(const LineSettings& s) const {
    const std::string strHost = Setting(s, "host");
    if (strHost.empty()) return "kein Registrar angegeben";
    if (!bHostOk(strHost)) return "Registrar " + Shown(strHost) + " ist kein Rechnername";
    const std::string strDomain = Setting(s, "domain");
    if (!strDomain.empty() && !bHostOk(strDomain))
        return "Domain " + Shown(strDomain) + " ist kein Rechnername";
    if (Setting(s, "user").empty()) return "kein Benutzername angegeben";
    const std::string strTransport = Transport(s);
    if (strTransport != "udp" && strTransport != "tcp" && strTransport != "tls")
        return "Transport " + Shown(strTransport) + " unbekannt (udp, tcp oder tls)";
    const std::string strReject = Setting(s, "reject");
    if (!strReject.empty() && strReject != "603" && strReject != "486")
        return "Abweisen mit " + Shown(strReject) + " nicht m\xF6glich (603 oder 486)";
    return "";
}

std::string SipConnection::Target(const LineSettings& s) const {
    return Shown(UriHost(Setting(s, "host"))) + ":" + std::to_string(Port(s));
}

std::string SipConnection::ConnectedText(const LineSettings& s) const {
    return "Angemeldet bei " + Shown(Setting(s, "host")) + " als " + Shown(Setting(s, "user"));
}

std::string SipConnection::Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) {
    // The port of the run before may be taken now (by a program started
    // meanwhile that holds a copy of its sockets, say): sofia's nua_create
    // would fail on it and leak its root's port, so another is taken.
    if (wLocalPort_ != 0 && !bLocalPortFree(wLocalPort_)) wLocalPort_ = 0;
    if (wLocalPort_ == 0) wLocalPort_ = FreeLocalPort();
    if (wLocalPort_ == 0) return "kein freier Port";
    // TLS: the registrar's certificate is checked against the CA file
    // given, else the system's store (sofia reads them from a folder of
    // its own); a refused one is named here, before sofia tries.
    const bool bTls = Transport(s) == "tls";
    TlsFolder tls;
    if (bTls) {
        const std::string strCa = Setting(s, "ca");
        if (!tls.Make(strCa))
            return "CA-Datei " + Shown(strCa.empty() ? kSystemCaFile : strCa) + " nicht lesbar";
        const std::string strWhy =
            CheckRegistrarCertificate(Setting(s, "host"), Port(s), strCa, stop, kTransactionMs);
        if (!strWhy.empty()) return strWhy;
    }
    if (su_init() != 0) return "SIP-Bibliothek nicht bereit";

    Session session(ev, s, *this);
    std::string strReason;
    su_root_t* pRoot = su_root_create(&session);
    if (!pRoot) {
        su_deinit();
        return "SIP-Bibliothek nicht bereit";
    }
    session.pRoot = pRoot;
    su_wait_t waitStop, waitAnswer;
    su_wait_create(&waitStop, stop.Fd(), SU_WAIT_IN);
    int iStop = su_root_register(pRoot, &waitStop, OnStop, nullptr, 0);
    int iAnswer = -1;
    if (ev.AnswerFd() >= 0) {
        su_wait_create(&waitAnswer, ev.AnswerFd(), SU_WAIT_IN);
        iAnswer = su_root_register(pRoot, &waitAnswer, OnAnswer, nullptr, 0);
    }

    const std::string strTransport = Transport(s);
    const std::string strUser = EscapedUser(Setting(s, "user"));
    const std::string strDomain =
        UriHost(Setting(s, "domain").empty() ? Setting(s, "host") : Setting(s, "domain"));
    const std::string strAor = "sip:" + strUser + "@" + strDomain;
    const std::string strPort = std::to_string(wLocalPort_);
    // A registrar at an IPv6 address is reached from an IPv6 socket; sofia's
    // "*" binds only the families of the host's interfaces it finds.
    const bool bV6 = Setting(s, "host").find(':') != std::string::npos;
    const std::string strBind =
        (bTls ? "sips:" : "sip:") + std::string(bV6 ? "[::]:" : "*:") + strPort;
    std::string strRegistrar =
        (bTls ? "sips:" : "sip:") + UriHost(Setting(s, "host")) + ":" + std::to_string(Port(s));
    if (strTransport == "tcp") strRegistrar += ";transport=tcp";
    const std::set<int> aSockets = OpenSockets();
    session.pNua =
        nua_create(pRoot, Callback, &session, NUTAG_URL(strBind.c_str()), NUTAG_MEDIA_ENABLE(0),
                   NUTAG_AUTOALERT(0), NUTAG_OUTBOUND("no-options-keepalive no-validate no-natify"),
                   NTATAG_SIP_T1X64(kTransactionMs), NTATAG_MCLASS(SipMessageClasses()),
                   SIPTAG_FROM_STR(strAor.c_str()), SIPTAG_USER_AGENT_STR("Rufwacht"),
                   NUTAG_ALLOW("INVITE, ACK, CANCEL, BYE, OPTIONS, UPDATE, PRACK"),
                   TAG_IF(bTls, TPTAG_CERTIFICATE(tls.Path().c_str())),
                   TAG_IF(bTls, TPTAG_TLS_VERIFY_POLICY(TPTLS_VERIFY_SUBJECTS_OUT)), TAG_END());
    CloseOnExec(aSockets);
    if (!session.pNua) {
        // The port may have been taken meanwhile: the next try takes another.
        wLocalPort_ = 0;
        strReason = "Port " + strPort +
                    " nicht verf\xFC"
                    "gbar";
    } else {
        session.pRegister =
            nua_handle(session.pNua, nullptr, SIPTAG_TO_STR(strAor.c_str()), TAG_END());
        const std::string strExpires = std::to_string(kExpirySeconds);
        nua_register(session.pRegister, NUTAG_M_USERNAME(strUser.c_str()),
                     NUTAG_REGISTRAR(strRegistrar.c_str()), SIPTAG_EXPIRES_STR(strExpires.c_str()),
                     TAG_END());
        using Phase = Session::Phase;
        Phase seen = Phase::Registering;
        while (session.phase != Phase::Done) {
            su_root_step(pRoot, 50);
            if (session.phase == Phase::Registering) continue;
            if (iStop >= 0) {
                // The stop stays readable until the frame drains it.
                su_root_unregister(pRoot, &waitStop, OnStop, nullptr);
                iStop = -1;
            }
            if (session.phase != seen) {
                seen = session.phase;
                if (seen == Phase::Unregistering) {
                    session.bAnswered = false;
                    session.tDeadline = Clock::now() + std::chrono::milliseconds(kUnregisterMs);
                    nua_unregister(session.pRegister, TAG_END());
                } else if (seen == Phase::ShuttingDown) {
                    session.tDeadline =
                        Clock::now() + std::chrono::milliseconds(kTransactionMs + 2000);
                    nua_handle_destroy(session.pRegister);
                    session.pRegister = nullptr;
                    nua_shutdown(session.pNua);
                }
                continue;
            }
            if (Clock::now() < session.tDeadline) continue;
            if (seen == Phase::Unregistering)
                session.phase = Phase::ShuttingDown;
            else
                break;  // sofia has not finished: destroyed anyway
        }
        strReason = session.strReason;
        nua_destroy(session.pNua);
    }
    if (iStop >= 0) su_root_unregister(pRoot, &waitStop, OnStop, nullptr);
    if (iAnswer >= 0) su_root_unregister(pRoot, &waitAnswer, OnAnswer, nullptr);
    su_root_destroy(pRoot);
    su_deinit();
    return strReason;
}

}  // namespace lines
