// A child process of a test: a program of the bin directory
// ($RUFWACHT_BIN_DIR), started in the test's world, its standard output
// kept when asked for, ended with SIGTERM if it still runs at the end.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The bin directory with its trailing slash; empty when the test world
// gives none.
inline std::string TestBinDir() {
    const char* psz = std::getenv("RUFWACHT_BIN_DIR");
    return psz ? std::string(psz) + "/" : std::string();
}

class TestKind {
public:
    // aArgs[0] names the program in the bin directory.
    explicit TestKind(std::vector<std::string> aArgs, bool bAusgabe = true) {
        if (aArgs.empty()) return;
        aArgs[0] = TestBinDir() + aArgs[0];
        std::vector<char*> argv;
        for (std::string& s : aArgs) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        int fds[2] = {-1, -1};
        if (bAusgabe && ::pipe2(fds, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
            fdAusgabe = fds[0];
        }
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    ~TestKind() {
        if (pid > 0 && !bFertig) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (fdAusgabe >= 0) ::close(fdAusgabe);
    }
    TestKind(const TestKind&) = delete;
    TestKind& operator=(const TestKind&) = delete;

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
    // Everything it wrote (once it has ended).
    std::string Ausgabe() {
        std::string s;
        char ab[256];
        ssize_t n;
        while (fdAusgabe >= 0 && (n = ::read(fdAusgabe, ab, sizeof ab)) > 0)
            s.append(ab, size_t(n));
        return s;
    }
    int nStatus = 0;

private:
    pid_t pid = -1;
    int fdAusgabe = -1;
    bool bFertig = false;
};
