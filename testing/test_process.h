// SPDX-License-Identifier: GPL-3.0-or-later
// A child process of a test: a program of the bin directory
// ($RUFWACHT_BIN_DIR), started in the test's world, its standard output
// kept when asked for, ended with SIGTERM if it still runs at the end; and
// a program run to its end.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The bin directory with its trailing slash; empty when the test world
// gives none.
inline std::string TestBinDir() {
    const char* psz = std::getenv("RUFWACHT_BIN_DIR");
    return psz ? std::string(psz) + "/" : std::string();
}

class TestProcess {
public:
    // aArgs[0] names the program in the bin directory. The child ends with
    // the test program, also when that one crashes.
    explicit TestProcess(std::vector<std::string> aArgs, bool bAusgabe = true) {
        if (aArgs.empty()) return;
        aArgs[0] = TestBinDir() + aArgs[0];
        std::vector<char*> argv;
        for (std::string& s : aArgs) argv.push_back(s.data());
        argv.push_back(nullptr);
        int fds[2] = {-1, -1};
        if (bAusgabe && ::pipe2(fds, O_CLOEXEC) == 0) fdAusgabe = fds[0];
        const pid_t pidEltern = ::getpid();
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != pidEltern) ::_exit(127);
            if (fds[1] >= 0) ::dup2(fds[1], 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (pid < 0) pid = -1;
        if (fds[1] >= 0) ::close(fds[1]);
    }
    ~TestProcess() {
        if (pid > 0 && !bFertig) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (fdAusgabe >= 0) ::close(fdAusgabe);
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    bool Laeuft() const { return pid > 0; }
    // True once the process has ended; its wait status in nStatus.
    bool Fertig() {
        if (!bFertig && pid > 0 && ::waitpid(pid, &nStatus, WNOHANG) == pid) bFertig = true;
        return bFertig;
    }
    // Waits for the end; the exit status (-1 when it did not end normally).
    int Warten() {
        while (Laeuft() && !Fertig()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Laeuft() && WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    // Waits up to nMs milliseconds for the end; whether it ended.
    bool EndetBinnen(int nMs) {
        auto tEnde = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (Laeuft() && !Fertig() && std::chrono::steady_clock::now() < tEnde)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Fertig();
    }
    // Everything it writes, up to its end.
    std::string Ausgabe() {
        std::string s;
        char ab[4096];
        ssize_t n;
        while (fdAusgabe >= 0 && (n = ::read(fdAusgabe, ab, sizeof ab)) > 0)
            s.append(ab, size_t(n));
        return s;
    }
    // The next line it writes, without its newline.
    std::string Zeile() {
        std::string s;
        char c;
        while (fdAusgabe >= 0 && ::read(fdAusgabe, &c, 1) == 1 && c != '\n') s += c;
        return s;
    }
    // Sends nSignal and waits for the end.
    void Beende(int nSignal) {
        if (pid > 0 && !bFertig) {
            ::kill(pid, nSignal);
            if (::waitpid(pid, &nStatus, 0) == pid) bFertig = true;
        }
    }
    int nStatus = 0;

private:
    pid_t pid = -1;
    int fdAusgabe = -1;
    bool bFertig = false;
};

// A program of the bin directory run to its end: its exit status (-1 when
// it did not end normally or could not start) and its standard output.
struct TestRun {
    int nStatus = -1;
    std::string strAus;
};

inline TestRun RunTestProgram(const std::vector<std::string>& aArgs) {
    TestProcess p(aArgs);
    TestRun r;
    r.strAus = p.Ausgabe();
    r.nStatus = p.Warten();
    return r;
}
