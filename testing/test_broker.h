// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: a real mosquitto broker of the test's own on 127.0.0.1 and a
// free port, in a folder of its own (configuration, password file, test
// certificates made with openssl), stopped and started again on the same
// port; and mosquitto_pub as the other monitor that publishes.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/free_port.h"

extern char** environ;

namespace mqtt_test {

// Runs a program with its arguments (no shell) and waits for it; its exit
// status, or -1.
inline int RunProgram(const std::vector<std::string>& aArgs, const std::string& strLog = "") {
    std::vector<char*> aArgv;
    for (const std::string& s : aArgs) aArgv.push_back(const_cast<char*>(s.c_str()));
    aArgv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!strLog.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, strLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
    pid_t pid = 0;
    int nRc = posix_spawnp(&pid, aArgv[0], &fa, nullptr, aArgv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (nRc != 0) return -1;
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) != pid) return -1;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// A port on 127.0.0.1 where nothing listens (for now).
inline uint16_t FreePort() {
    return test_port::FreeLoopbackPort();
}

inline bool bAccepts(uint16_t wPort) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(wPort);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bOk = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(fd);
    return bOk;
}

// A certificate for 127.0.0.1, self-signed and so its own CA: <base>.crt
// and <base>.key. false when openssl failed.
inline bool MakeCertificate(const std::string& strBase) {
    return RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=DNS:127.0.0.1,IP:127.0.0.1",
                       "-keyout", strBase + ".key", "-out", strBase + ".crt"},
                      strBase + ".log") == 0;
}

struct BrokerOptions {
    std::string strUser;  // with a user, anonymous clients are refused
    std::string strPassword;
    bool bTls = false;  // TLS with the certificate Dir() + "/broker.crt"
};

class TestBroker {
public:
    explicit TestBroker(BrokerOptions o = {}) : o_(std::move(o)) {
        const char* pszBase = std::getenv("RUFWACHT_TEST_WORLD");
        std::string strTemplate = std::string(pszBase ? pszBase : "/tmp") + "/broker.XXXXXX";
        std::vector<char> a(strTemplate.begin(), strTemplate.end());
        a.push_back(0);
        if (mkdtemp(a.data())) strDir_ = a.data();
        if (!o_.strUser.empty())
            bReady_ = RunProgram({"mosquitto_passwd", "-b", "-c", strDir_ + "/passwd", o_.strUser,
                                  o_.strPassword},
                                 strDir_ + "/passwd.log") == 0;
        if (o_.bTls) bReady_ = bReady_ && MakeCertificate(strDir_ + "/broker");
        // A free port may be taken by another test before the broker binds
        // it: then the next one.
        bool bStarted = false;
        for (int i = 0; i < 5 && bReady_ && !bStarted; ++i) {
            wPort_ = FreePort();
            WriteConfig();
            bStarted = Start();
        }
        bReady_ = bReady_ && bStarted;
    }
    ~TestBroker() { Stop(); }
    TestBroker(const TestBroker&) = delete;
    TestBroker& operator=(const TestBroker&) = delete;

    // The broker runs and takes connections.
    bool bReady() const { return bReady_; }
    uint16_t Port() const { return wPort_; }
    const std::string& Dir() const { return strDir_; }
    std::string CaFile() const { return strDir_ + "/broker.crt"; }

    // Starts the broker and waits until its port takes connections.
    bool Start() {
        if (pid_ > 0) return true;
        const std::string strBin = access("/usr/sbin/mosquitto", X_OK) == 0
                                       ? "/usr/sbin/mosquitto"
                                       : std::string("mosquitto");
        std::vector<std::string> aArgs = {strBin, "-c", strDir_ + "/mosquitto.conf"};
        std::vector<char*> aArgv;
        for (std::string& s : aArgs) aArgv.push_back(s.data());
        aArgv.push_back(nullptr);
        // Its own words (a warning when run as root) go to its log.
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const std::string strLog = strDir_ + "/broker.out";
        posix_spawn_file_actions_addopen(&fa, 1, strLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int nRc = posix_spawnp(&pid_, aArgv[0], &fa, nullptr, aArgv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (nRc != 0) {
            pid_ = 0;
            return false;
        }
        for (int i = 0; i < 1000; ++i) {
            if (bAccepts(wPort_)) return true;
            int nStatus;
            if (waitpid(pid_, &nStatus, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Ends the broker and waits for it.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    // Kills the broker outright (it says goodbye to nobody) and waits for it.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    // mosquitto_pub's exit status for one message with QoS 1, published
    // with the broker's user, password and CA.
    int Publish(const std::string& strTopic, const std::string& strPayload) const {
        std::vector<std::string> aArgs = {
            "mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(wPort_), "-q", "1", "-t",
            strTopic,        "-m", strPayload};
        if (!o_.strUser.empty()) {
            aArgs.insert(aArgs.end(), {"-u", o_.strUser, "-P", o_.strPassword});
        }
        if (o_.bTls) aArgs.insert(aArgs.end(), {"--cafile", CaFile()});
        return RunProgram(aArgs, strDir_ + "/pub.log");
    }

private:
    void WriteConfig() {
        std::ofstream f(strDir_ + "/mosquitto.conf");
        // As root the broker would switch to its own user, who cannot read
        // the test's folder.
        f << "user root\npersistence false\nlog_dest file " << strDir_ << "/broker.log\n"
          << "listener " << wPort_ << " 127.0.0.1\n";
        if (o_.strUser.empty())
            f << "allow_anonymous true\n";
        else
            f << "allow_anonymous false\npassword_file " << strDir_ << "/passwd\n";
        if (o_.bTls)
            f << "cafile " << strDir_ << "/broker.crt\ncertfile " << strDir_
              << "/broker.crt\nkeyfile " << strDir_ << "/broker.key\n";
    }

    BrokerOptions o_;
    std::string strDir_;
    uint16_t wPort_ = 0;
    pid_t pid_ = 0;
    bool bReady_ = true;
};

}  // namespace mqtt_test
