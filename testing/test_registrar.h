// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: a real kamailio of the test's own on 127.0.0.1 as the SIP
// registrar (digest authentication from a db_text table, one account),
// listening on UDP and TCP of one free port, stopped and started again on
// the same port; optionally challenging with 407 instead of 401, and
// forking each call to a second telephone. sipp plays the caller and the
// second telephone, from scenario files the test writes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/free_port.h"
#include "testing/test_broker.h"

extern char** environ;

namespace sip_test {

// A child program with its arguments (no shell), output to a log file.
inline pid_t Spawn(const std::vector<std::string>& aArgs, const std::string& strLog) {
    std::vector<char*> aArgv;
    for (const std::string& s : aArgs) aArgv.push_back(const_cast<char*>(s.c_str()));
    aArgv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, strLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    const int nRc = posix_spawnp(&pid, aArgv[0], &fa, nullptr, aArgv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return nRc == 0 ? pid : 0;
}

// A folder of its own below the test's world.
inline std::string NewDir(const char* pszName) {
    const char* pszBase = std::getenv("RUFWACHT_TEST_WORLD");
    std::string str = std::string(pszBase ? pszBase : "/tmp") + "/" + pszName + ".XXXXXX";
    std::vector<char> a(str.begin(), str.end());
    a.push_back(0);
    return mkdtemp(a.data()) ? std::string(a.data()) : std::string();
}

struct RegistrarOptions {
    std::string strUser = "rufwacht";
    std::string strPassword = "geheim";
    bool bProxyAuth = false;  // challenge REGISTER with 407
    uint16_t wForkTo = 0;     // a second telephone on this port, rung with every call
    bool bForkTwice = false;  // each call reaches the account's contact on two branches
    int nMaxExpires = 0;      // the longest expiry granted, 0: kamailio's own
    bool bIpv6 = false;       // also on [::1]
    bool bTls = false;        // also TLS on TlsPort(), certificate Dir() + "/registrar.crt"
};

class TestRegistrar {
public:
    explicit TestRegistrar(RegistrarOptions o = {}) : o_(std::move(o)) {
        strDir_ = NewDir("kamailio");
        if (o_.bTls && !mqtt_test::MakeCertificate(strDir_ + "/registrar")) return;
        bool bStarted = false;
        for (int i = 0; i < 5 && !bStarted; ++i) {
            wPort_ = test_port::FreeLoopbackPort();
            wTlsPort_ = o_.bTls ? test_port::FreeLoopbackPort() : 0;
            WriteConfig();
            bStarted = Start();
        }
        bReady_ = bStarted;
    }
    ~TestRegistrar() { Stop(); }
    TestRegistrar(const TestRegistrar&) = delete;
    TestRegistrar& operator=(const TestRegistrar&) = delete;

    bool bReady() const { return bReady_; }
    uint16_t Port() const { return wPort_; }
    uint16_t TlsPort() const { return wTlsPort_; }
    std::string CaFile() const { return strDir_ + "/registrar.crt"; }
    const std::string& Dir() const { return strDir_; }
    // What kamailio logged so far.
    std::string Log() const {
        std::ifstream f(strDir_ + "/kamailio.log");
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // Starts kamailio and waits until its TCP side takes connections (its
    // UDP side is up by then).
    bool Start() {
        if (pid_ > 0) return true;
        pid_ = Spawn({"/usr/sbin/kamailio", "-DD", "-E", "-f", strDir_ + "/kamailio.cfg", "-m",
                      "32", "-M", "8", "-Y", strDir_, "-P", strDir_ + "/kamailio.pid"},
                     strDir_ + "/kamailio.log");
        if (pid_ <= 0) return false;
        for (int i = 0; i < 1000; ++i) {
            if (mqtt_test::bAccepts(wPort_)) return true;
            int nStatus;
            if (waitpid(pid_, &nStatus, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    void WriteConfig() {
        mkdir((strDir_ + "/db").c_str(), 0700);
        {
            std::ofstream f(strDir_ + "/db/version");
            f << "table_name(string) table_version(int)\nsubscriber:7\nlocation:9\n";
        }
        {
            std::ofstream f(strDir_ + "/db/subscriber");
            f << "id(int,auto) username(string) domain(string) password(string) "
                 "ha1(string,null) ha1b(string,null)\n"
              << "1:" << o_.strUser << ":127.0.0.1:" << o_.strPassword << "::\n";
        }
        const std::string strListen = "127.0.0.1:" + std::to_string(wPort_);
        if (o_.bTls) {
            std::ofstream t(strDir_ + "/tls.cfg");
            t << "[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\n"
              << "require_certificate = no\nprivate_key = " << strDir_ << "/registrar.key\n"
              << "certificate = " << strDir_ << "/registrar.crt\n"
              << "[client:default]\nverify_certificate = no\nrequire_certificate = no\n";
        }
        std::ofstream f(strDir_ + "/kamailio.cfg");
        f << "#!KAMAILIO\n"
          << "debug=2\nlog_stderror=yes\nchildren=2\ntcp_children=2\nauto_aliases=no\n"
          << "listen=udp:" << strListen << "\nlisten=tcp:" << strListen << "\n"
          << (o_.bIpv6 ? "listen=udp:[::1]:" + std::to_string(wPort_) +
                             "\nlisten=tcp:[::1]:" + std::to_string(wPort_) + "\n"
                       : std::string())
          << "mpath=\"/usr/lib/x86_64-linux-gnu/kamailio/modules/\"\n";
        if (o_.bTls)
            f << "enable_tls=yes\nlisten=tls:127.0.0.1:" << wTlsPort_ << "\nloadmodule \"tls.so\"\n"
              << "modparam(\"tls\", \"config\", \"" << strDir_
              << "/tls.cfg\")\n"
              // Calls reach a telephone registered over TLS on its own
              // connection, as routers do it.
              << "loadmodule \"nathelper.so\"\n";
        for (const char* psz : {"db_text", "tm", "sl", "rr", "pv", "maxfwd", "textops", "siputils",
                                "xlog", "usrloc", "registrar", "auth", "auth_db", "corex"})
            f << "loadmodule \"" << psz << ".so\"\n";
        f << "modparam(\"usrloc\", \"db_mode\", 0)\n"
          << "modparam(\"auth_db\", \"db_url\", \"text://" << strDir_ << "/db\")\n"
          << "modparam(\"auth_db\", \"calculate_ha1\", yes)\n"
          << "modparam(\"auth_db\", \"password_column\", \"password\")\n"
          << "modparam(\"auth_db\", \"use_domain\", 0)\n"
          << "modparam(\"tm\", \"fr_inv_timer\", 20000)\n";
        if (o_.nMaxExpires)
            f << "modparam(\"registrar\", \"min_expires\", 1)\n"
              << "modparam(\"registrar\", \"max_expires\", " << o_.nMaxExpires << ")\n";
        f << "request_route {\n"
          << "  if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many "
             "Hops\"); exit; }\n"
          << "  if (is_method(\"REGISTER\")) {\n"
          << "    xlog(\"L_ERR\", \"REGISTER contact=$ct expires=$hdr(Expires) "
             "from=$proto:$si:$sp\\n\");\n";
        if (o_.bProxyAuth)
            f << "    if (!proxy_authenticate(\"127.0.0.1\", \"subscriber\")) {\n"
              << "      proxy_challenge(\"127.0.0.1\", \"0\"); exit; }\n";
        else
            f << "    if (!www_authenticate(\"127.0.0.1\", \"subscriber\")) {\n"
              << "      www_challenge(\"127.0.0.1\", \"0\"); exit; }\n";
        if (o_.bTls) f << "    if (proto == TLS) fix_nated_contact();\n";
        f << "    save(\"location\"); exit;\n  }\n"
          << "  if (is_method(\"CANCEL\")) { if (t_check_trans()) t_relay(); exit; }\n"
          // In-dialog requests of the caller (an UPDATE while it rings) are
          // addressed to the account and reach it through its binding.
          << "  if (has_totag()) {\n"
          << "    if (is_method(\"ACK\")) { if (t_check_trans()) t_relay(); exit; }\n"
          << "    if (lookup(\"location\")) t_relay(); exit;\n  }\n"
          << "  if (is_method(\"INVITE\")) {\n"
          << "    $var(user) = $rU;\n"
          << "    $ru = \"sip:\" + \"" << o_.strUser << "\" + \"@127.0.0.1\";\n"
          << "    if (!lookup(\"location\")) { sl_send_reply(\"404\", \"Not Found\"); exit; }\n";
        if (o_.wForkTo) f << "    append_branch(\"sip:phone2@127.0.0.1:" << o_.wForkTo << "\");\n";
        if (o_.bForkTwice) f << "    append_branch();\n";
        f << "    t_relay(); exit;\n  }\n"
          << "  sl_send_reply(\"405\", \"Method Not Allowed\");\n}\n";
    }

    RegistrarOptions o_;
    std::string strDir_;
    uint16_t wPort_ = 0;
    uint16_t wTlsPort_ = 0;
    pid_t pid_ = 0;
    bool bReady_ = false;
};

// A sipp run with a scenario the test gives, in a folder of its own, for
// nCalls calls (at the rate "-r" in aArgs gives); Wait gives its exit
// status (0: each call went as the scenario says).
class SippRun {
public:
    SippRun(const std::string& strScenario, std::vector<std::string> aArgs, int nCalls = 1) {
        strDir_ = NewDir("sipp");
        {
            std::ofstream f(strDir_ + "/scenario.xml");
            f << strScenario;
        }
        std::vector<std::string> a = {"sipp",
                                      "-sf",
                                      strDir_ + "/scenario.xml",
                                      "-m",
                                      std::to_string(nCalls),
                                      "-i",
                                      "127.0.0.1",
                                      "-nostdin",
                                      "-timeout",
                                      "20s",
                                      "-timeout_error",
                                      "-trace_err",
                                      "-trace_msg",
                                      "-message_file",
                                      strDir_ + "/messages.log",
                                      "-error_file",
                                      strDir_ + "/errors.log"};
        a.insert(a.end(), aArgs.begin(), aArgs.end());
        pid_ = Spawn(a, strDir_ + "/sipp.log");
    }
    ~SippRun() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    SippRun(const SippRun&) = delete;
    SippRun& operator=(const SippRun&) = delete;

    int Wait() {
        if (pid_ <= 0) return -1;
        int nStatus = 0;
        waitpid(pid_, &nStatus, 0);
        pid_ = 0;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    // The messages sipp sent and received, for a failing test's output.
    std::string Messages() const {
        std::ifstream f(strDir_ + "/messages.log");
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    const std::string& Dir() const { return strDir_; }

private:
    std::string strDir_;
    pid_t pid_ = 0;
};

// How the caller's call goes on after its INVITE.
enum class CallEnd {
    Cancel,            // CANCEL after the pause (the caller gives up)
    Refused603,        // waits for 603 and ACKs it
    Refused486,        // waits for 486 and ACKs it
    Unavailable480,    // waits for 480 and ACKs it
    UpdateThenCancel,  // an UPDATE while it rings, then CANCEL
    // As Cancel while the call rings; as Unavailable480 when it is answered
    // 480 in place of ringing.
    CancelOrUnavailable,
    // As Cancel at a registrar that forks: the final answer after the
    // CANCEL may be the 480 of a telephone that turned the call away, which
    // the registrar may pass on in place of the others' 487.
    CancelForked,
};

// The caller's scenario: an INVITE to strCalled at the registrar with the
// given From and extra header lines (each ending in "\n"), then as eEnd says.
inline std::string CallerScenario(const std::string& strCalled, const std::string& strFrom,
                                  const std::string& strExtra, CallEnd eEnd, int nPauseMs = 1000) {
    const std::string strVia =
        "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-inv-[pid]-[call_number]\n";
    const std::string strTo = "To: <sip:" + strCalled + "@[remote_ip]>";
    const std::string strCommon = "From: " + strFrom + ";tag=[pid]SIPpTag[call_number]\n" + strTo;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"call\">\n"
        "<send retrans=\"500\"><![CDATA[\n"
        "INVITE sip:" +
        strCalled + "@[remote_ip]:[remote_port] SIP/2.0\n" + strVia + strCommon +
        "\nCall-ID: [call_id]\nCSeq: 1 INVITE\nContact: <sip:caller@[local_ip]:[local_port]>\n"
        "Max-Forwards: 70\n" +
        strExtra +
        "Content-Length: 0\n\n]]></send>\n"
        "<recv response=\"100\" optional=\"true\"/>\n";
    auto ack = [&](const char* pszTo) {
        return std::string("<send><![CDATA[\nACK sip:") + strCalled +
               "@[remote_ip]:[remote_port] SIP/2.0\n" + strVia + "From: " + strFrom +
               ";tag=[pid]SIPpTag[call_number]\n" + pszTo +
               "\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: "
               "0\n\n]]></send>\n";
    };
    if (eEnd == CallEnd::Refused603 || eEnd == CallEnd::Refused486 ||
        eEnd == CallEnd::Unavailable480) {
        const char* pszCode = eEnd == CallEnd::Refused603   ? "603"
                              : eEnd == CallEnd::Refused486 ? "486"
                                                            : "480";
        s += "<recv response=\"180\" optional=\"true\"/>\n<recv response=\"180\" "
             "optional=\"true\"/>\n"
             "<recv response=\"" +
             std::string(pszCode) + "\" timeout=\"15000\"/>\n" + ack("[last_To:]");
        s += "</scenario>\n";
        return s;
    }
    if (eEnd == CallEnd::CancelOrUnavailable)
        s += "<recv response=\"480\" optional=\"true\" next=\"unavailable\"/>\n";
    s += "<recv response=\"180\" timeout=\"5000\"/>\n";
    if (eEnd == CallEnd::UpdateThenCancel) {
        // Inside the early dialog: the To tag of the 180.
        s += "<send><![CDATA[\nUPDATE sip:rufwacht@[remote_ip]:[remote_port] SIP/2.0\n"
             "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
             "From: " +
             strFrom +
             ";tag=[pid]SIPpTag[call_number]\n[last_To:]\n"
             "Call-ID: [call_id]\nCSeq: 2 UPDATE\nContact: <sip:caller@[local_ip]:[local_port]>\n"
             "Max-Forwards: 70\nContent-Length: 0\n\n]]></send>\n"
             "<recv response=\"200\" timeout=\"5000\"/>\n";
    }
    s += "<pause milliseconds=\"" + std::to_string(nPauseMs) +
         "\"/>\n"
         "<send><![CDATA[\nCANCEL sip:" +
         strCalled + "@[remote_ip]:[remote_port] SIP/2.0\n" + strVia + strCommon +
         "\nCall-ID: [call_id]\nCSeq: 1 CANCEL\nMax-Forwards: 70\n"
         "Content-Length: 0\n\n]]></send>\n"
         // The CANCEL's 200 and the INVITE's 487 may come in either order
         // from a proxy with several workers; a late 200 finds the call
         // ended, which sipp passes over.
         "<recv response=\"200\" optional=\"true\"/>\n" +
         (eEnd == CallEnd::CancelForked
              ? "<recv response=\"480\" optional=\"true\" next=\"final\"/>\n"
              : "") +
         "<recv response=\"487\" timeout=\"5000\"/>\n" +
         (eEnd == CallEnd::CancelForked ? "<label id=\"final\"/>\n" : "") + ack(strTo.c_str());
    if (eEnd == CallEnd::CancelOrUnavailable)
        s += "<nop next=\"end\"/>\n<label id=\"unavailable\"/>\n" + ack("[last_To:]") +
             "<label id=\"end\"/>\n";
    return s + "</scenario>\n";
}

// The second telephone's scenario: rung, it rings, and is cancelled.
inline std::string CancelledPhoneScenario() {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"phone2\">\n"
           "<recv request=\"INVITE\" crlf=\"true\"/>\n"
           "<send><![CDATA[\nSIP/2.0 180 "
           "Ringing\n[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]p2\n"
           "[last_Call-ID:]\n[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
           "<recv request=\"CANCEL\" timeout=\"10000\"/>\n"
           "<send><![CDATA[\nSIP/2.0 200 "
           "OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
           "[last_CSeq:]\nContent-Length: 0\n\n]]></send>\n"
           "<send><![CDATA[\nSIP/2.0 487 Request Terminated\n[last_Via:]\n[last_From:]\n"
           "[last_To:];tag=[pid]p2\n[last_Call-ID:]\nCSeq: 1 INVITE\nContent-Length: "
           "0\n\n]]></send>\n"
           "<recv request=\"ACK\" timeout=\"5000\"/>\n</scenario>\n";
}

}  // namespace sip_test
