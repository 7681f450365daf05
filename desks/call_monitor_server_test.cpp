// SPDX-License-Identifier: GPL-3.0-or-later
// The served call-monitor protocol read by a plain TCP client, byte for
// byte, and by the program's own callmonitor line; a client that stops
// reading is dropped while the others go on.
#include "desks/call_monitor_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "lines/callmonitor/call_monitor_connection.h"
#include "lines/callmonitor/system_resolver.h"

namespace desks {
namespace {

// Runs the server on real loopback sockets and compares the bytes its clients receive. The tests
// listen on port 0 and connect to the port the server reports. A connect succeeds in the system's
// queue before the server has accepted it, so the server's Poll must run, often through
// AcceptClients, before a line can reach that client. Connect can shrink the receive buffer, set
// before connecting, to make a client fall behind soon. One test runs the server in a forked
// child, and the last reads it with the program's own line on a second thread.
int Connect(uint16_t wPort, int nRcvBuf = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nRcvBuf) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &nRcvBuf, sizeof nRcvBuf);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(wPort);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
}

// Serves until the server has that many clients.
void AcceptClients(CallMonitorServer& server, size_t n) {
    // Gives up after 500 rounds of 5 ms, about 2.5 seconds, and lets the check below fail instead
    // of hanging.
    for (int i = 0; i < 500 && server.Clients() < n; ++i) {
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.Clients(), n);
}

// TCP may deliver the lines in pieces, so it reads on until n bytes are there. Five seconds of
// silence end it with a short text. Bytes beyond n that arrive with the last piece are kept, so
// surplus output can fail the comparison too.
std::string ReadAtLeast(int fd, size_t n) {
    std::string s;
    char a[4096];
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    while (s.size() < n) {
        const ssize_t k = recv(fd, a, sizeof a, 0);
        if (k <= 0) break;
        s.append(a, size_t(k));
    }
    return s;
}

TEST(CallMonitorServer, WritesRingAndDisconnectInTheRoutersFormat) {
    CallMonitorServer server;
    std::string strWhy;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, &strWhy)) << strWhy;
    const int fd = Connect(server.Port());
    // Lines go only to clients already accepted; a Ring before this would be lost to this one.
    AcceptClients(server, 1);

    // Month 11 is December and year 126 is 2026. With tm_isdst at -1 mktime works out summer time
    // itself, and since it uses local time as Timestamp does, the expected text holds in any time
    // zone.
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 20;
    tm.tm_hour = 10;
    tm.tm_min = 15;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    EXPECT_EQ(server.Ring("0891234567", "5", t), 0);
    // A second call while the first rings takes the next id; an id is
    // used again once its call ended; a withheld caller and no EAZ stay
    // empty; separators and line ends in a number never reach the line.
    EXPECT_EQ(server.Ring("", "", t + 1), 1);
    server.Disconnect(0, t + 9);
    // The repeated end must send nothing; the expected text has a single DISCONNECT for this call.
    server.Disconnect(0, t + 9);
    // Id 1 is still ringing, but 0 was given back, so the smallest free number is 0 again.
    EXPECT_EQ(server.Ring("08;9\r\n1", "7", t + 10), 0);
    server.Disconnect(1, t + 11);
    const std::string strExpected =
        "20.12.26 10:15:00;RING;0;0891234567;5;ISDN;\r\n"
        "20.12.26 10:15:01;RING;1;;;ISDN;\r\n"
        "20.12.26 10:15:09;DISCONNECT;0;0;\r\n"
        "20.12.26 10:15:10;RING;0;0891;7;ISDN;\r\n"
        "20.12.26 10:15:11;DISCONNECT;1;0;\r\n";
    EXPECT_EQ(ReadAtLeast(fd, strExpected.size()), strExpected);
    close(fd);

    // Port taken: said so.
    CallMonitorServer second;
    // SO_REUSEADDR does not let a second socket listen on a port while the first still does.
    EXPECT_FALSE(second.Listen("127.0.0.1", server.Port(), &strWhy));
    EXPECT_EQ(strWhy, "Anrufmonitor auf 127.0.0.1:" + std::to_string(server.Port()) +
                          " nicht m\xF6glich (Port belegt)");
    // Refused while the address is parsed, before any socket is opened, hence the other message.
    EXPECT_FALSE(second.Listen("fritz.box", 1012, &strWhy));
    EXPECT_EQ(strWhy, "Adresse fritz.box ist ung\xFCltig");
}

TEST(CallMonitorServer, ClientFarBehindIsDroppedOthersGoOn) {
    CallMonitorServer server;
    std::string strWhy;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, &strWhy)) << strWhy;
    // The small receive buffer lets the system hold little for this client, so the backlog soon
    // builds up in the server.
    const int fdSlow = Connect(server.Port(), 4096);
    const int fdReader = Connect(server.Port());
    AcceptClients(server, 2);

    // The reader reads on its own thread; the slow client never reads.
    std::string strRead;
    std::thread reader([&] {
        char a[65536];
        for (;;) {
            const ssize_t k = recv(fdReader, a, sizeof a, 0);
            if (k <= 0) break;
            strRead.append(a, size_t(k));
        }
    });
    int nCalls = 0;
    // The loop ends when the slow client is dropped; 200000 only bounds it. The call during which
    // that happens is counted as well, since the increment runs before the condition is tested.
    for (; nCalls < 200000 && server.Clients() == 2; ++nCalls) {
        // Each id is given back at once, so every call gets 0 and all pairs of lines are
        // identical. The total length is therefore the pair's length times nCalls.
        server.Disconnect(server.Ring("0891234567", "5", 0), 0);
        server.Poll();
    }
    EXPECT_EQ(server.Clients(), 1u);
    // Built with Timestamp because time 0 reads differently in each time zone.
    const std::string strPair = CallMonitorServer::Timestamp(0) + ";RING;0;0891234567;5;ISDN;\r\n" +
                                CallMonitorServer::Timestamp(0) + ";DISCONNECT;0;0;\r\n";
    // The reader gets every line, whole.
    for (int i = 0; i < 1000 && server.Clients() == 1; ++i) {
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (strRead.size() >= strPair.size() * size_t(nCalls)) break;
    }
    // Ends the recv the reader is blocked in, so its thread finishes and join returns.
    shutdown(fdReader, SHUT_RDWR);
    reader.join();
    // Dropping the slow client must not cost the other a line, nor cut or repeat one.
    ASSERT_EQ(strRead.size(), strPair.size() * size_t(nCalls));
    EXPECT_EQ(strRead.substr(0, strPair.size()), strPair);
    EXPECT_EQ(strRead.substr(strRead.size() - strPair.size()), strPair);
    close(fdSlow);
    close(fdReader);
}

// Whether the server closed the client's connection (EOF within a while).
bool bClosed(int fd) {
    char c;
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Zero is the end of the stream; a timeout gives -1 and data gives 1, and both count as not
    // closed.
    return recv(fd, &c, 1, 0) == 0;
}

TEST(CallMonitorServer, AtMostThirtyTwoClientsAtOnce) {
    std::vector<std::string> aTrace;
    CallMonitorServer server([&](const std::string& s) { aTrace.push_back(s); });
    std::string strWhy;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, &strWhy)) << strWhy;
    std::vector<int> aFds;
    for (size_t i = 0; i < CallMonitorServer::kMaxClients; ++i)
        aFds.push_back(Connect(server.Port()));
    AcceptClients(server, CallMonitorServer::kMaxClients);
    // More are closed at once, in one trace line.
    std::vector<int> aMore;
    // These connects succeed too, because the system completes them before the server decides; the
    // refusal shows only as an end of stream.
    for (int i = 0; i < 8; ++i) aMore.push_back(Connect(server.Port()));
    // A fixed number of rounds: the client count stays at 32 throughout, so it cannot tell when
    // the refusals are done.
    for (int i = 0; i < 20; ++i) {
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int fd : aMore) {
        EXPECT_TRUE(bClosed(fd));
        close(fd);
    }
    EXPECT_EQ(server.Clients(), CallMonitorServer::kMaxClients);
    // Eight refusals give one line, since no client was taken in between.
    EXPECT_EQ(aTrace, std::vector<std::string>{"\n\n==> Anrufmonitor: weitere Verbindungen "
                                               "abgewiesen (schon 32 Clients)"});

    // One leaves: the next is served, with every other.
    close(aFds.front());
    aFds.front() = -1;
    // The departure has to be noticed before the new client connects. Poll accepts first and looks
    // for clients that left afterwards, so a newcomer in the same round would still find 32 and be
    // refused.
    for (int i = 0; i < 100 && server.Clients() == CallMonitorServer::kMaxClients; ++i) {
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    aFds.front() = Connect(server.Port());
    AcceptClients(server, CallMonitorServer::kMaxClients);
    server.Ring("0891", "5", 0);
    const std::string strRing = CallMonitorServer::Timestamp(0) + ";RING;0;0891;5;ISDN;\r\n";
    // The list now starts with the newcomer, so old and new clients alike must get the line.
    for (int fd : aFds) {
        EXPECT_EQ(ReadAtLeast(fd, strRing.size()), strRing);
        close(fd);
    }
}

// With few descriptors left the server takes only as many clients as
// leave the process its reserve: a hundred clients later it can still
// open its files. Runs in a child whose descriptor limit is lowered.
TEST(CallMonitorServer, KeepsDescriptorsForTheMonitorsOwnFiles) {
    // This pipe brings the port from the child to the parent; aGo tells the child that it may stop
    // serving and check its result.
    int aPipe[2];
    ASSERT_EQ(pipe(aPipe), 0);
    int aGo[2];
    ASSERT_EQ(pipe(aGo), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(aPipe[0]);
        close(aGo[1]);
        std::vector<std::string> aTrace;
        CallMonitorServer server([&](const std::string& s) { aTrace.push_back(s); });
        std::string strWhy;
        if (!server.Listen("127.0.0.1", 0, &strWhy)) _exit(2);
        // Opened and closed only to learn the lowest free descriptor, the number the first client
        // will get.
        const int fdNext = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(fdNext);
        // Room for the reserve and four clients.
        const rlimit rl{rlim_t(fdNext + CallMonitorServer::kReservedFds + 4),
                        rlim_t(fdNext + CallMonitorServer::kReservedFds + 4)};
        // The limit is fdNext + 36. The fourth client has fdNext + 3, and with 32 added stays
        // below it; the fifth, fdNext + 4, reaches it and is refused.
        if (setrlimit(RLIMIT_NOFILE, &rl) != 0) _exit(2);
        const uint16_t wPort = server.Port();
        if (write(aPipe[1], &wPort, sizeof wPort) != sizeof wPort) _exit(2);
        // Waits at most 5 ms for the parent's byte and serves the clients each time none has come.
        pollfd p{aGo[0], POLLIN, 0};
        while (poll(&p, 1, 5) == 0) server.Poll();
        server.Poll();
        int nOpened = 0;
        std::vector<int> aFiles;
        // The files stay open together, so each needs a descriptor of its own: 30 of them must fit
        // although clients were being refused.
        for (int i = 0; i < CallMonitorServer::kReservedFds - 2; ++i) {
            const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd >= 0) ++nOpened;
            aFiles.push_back(fd);
        }
        const bool bOk = server.Clients() == 4 && nOpened == CallMonitorServer::kReservedFds - 2 &&
                         aTrace == std::vector<std::string>{
                                       "\n\n==> Anrufmonitor: weitere Verbindungen abgewiesen "
                                       "(zu wenige Dateideskriptoren frei)"};
        // A failed expectation in the child would not reach the parent's test run, so the figures
        // go to stderr and the result into the exit status: 1 for a wrong outcome, 2 for a failed
        // setup.
        if (!bOk)
            std::fprintf(stderr, "clients %zu, files %d, trace lines %zu\n", server.Clients(),
                         nOpened, aTrace.size());
        // Leaves without running the exit handlers and destructors the child has copied from the
        // test program.
        _exit(bOk ? 0 : 1);
    }
    // The parent gives up the child's ends; otherwise the read below would wait forever if the
    // child ended before writing.
    close(aPipe[1]);
    close(aGo[0]);
    uint16_t wPort = 0;
    ASSERT_EQ(read(aPipe[0], &wPort, sizeof wPort), ssize_t(sizeof wPort));
    std::vector<int> aFds;
    for (int i = 0; i < 100; ++i) aFds.push_back(Connect(wPort));
    // Each beyond the four is closed by the server.
    int nClosed = 0;
    // Clients are accepted in the order they connected, so the first four are the ones kept and
    // the other 96 must see their connection end.
    for (size_t i = 4; i < aFds.size(); ++i) nClosed += bClosed(aFds[i]) ? 1 : 0;
    EXPECT_EQ(nClosed, 96);
    // Sent only after all 96 closures were seen, so the child counts its clients when the refusals
    // are over.
    ASSERT_EQ(write(aGo[1], "x", 1), 1);
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
    for (int fd : aFds) close(fd);
    close(aPipe[0]);
    close(aGo[1]);
}

// The callmonitor line's events.
class Events : public lines::LineEvents {
public:
    void Connected() override { bConnected = true; }
    void OfferCall(uint32_t nKey, const std::string& strCaller,
                   const std::string& strCalled) override {
        // Calls arrive on the line's thread while the test asks from its own, so the list is
        // touched only under the lock.
        std::lock_guard<std::mutex> lock(mtx);
        aSeen.push_back("offer " + std::to_string(nKey) + " " + strCaller + " " + strCalled);
    }
    bool EndCall(uint32_t nKey) override {
        std::lock_guard<std::mutex> lock(mtx);
        aSeen.push_back("end " + std::to_string(nKey));
        return true;
    }
    void Trace(const std::string&) override {}
    std::vector<std::string> Seen() {
        std::lock_guard<std::mutex> lock(mtx);
        // Returns a copy made under the lock, which the test can examine while further events
        // arrive.
        return aSeen;
    }
    // Atomic because the line's thread sets it while the test's loop reads it without the mutex.
    std::atomic<bool> bConnected = false;

private:
    std::mutex mtx;
    std::vector<std::string> aSeen;
};

TEST(CallMonitorServer, ReadByTheCallmonitorLine) {
    CallMonitorServer server;
    std::string strWhy;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, &strWhy)) << strWhy;
    lines::CallMonitorConnection line(std::make_unique<lines::SystemResolver>());
    Events ev;
    lines::StopSignal stop;
    const lines::LineSettings s = {{"host", "127.0.0.1"}, {"port", std::to_string(server.Port())}};
    // The line runs on its own thread because this one has to keep calling Poll; the server serves
    // nobody otherwise.
    std::thread run([&] { line.Run(s, ev, stop); });
    // Waits for both sides: the line may report its connection before the server has accepted it,
    // and a Ring at that moment would reach no one.
    for (int i = 0; i < 1000 && (!ev.bConnected || server.Clients() == 0); ++i) {
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.Clients(), 1u);
    // Ring runs first, as its result is the argument, so RING and DISCONNECT carry the same id.
    server.Disconnect(server.Ring("0891234567", "5", std::time(nullptr)), std::time(nullptr));
    for (int i = 0; i < 1000 && ev.Seen().size() < 2; ++i) {
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The line has to be woken before the join, and joined before the objects its thread uses go
    // out of scope.
    stop.Wake();
    run.join();
    const std::vector<std::string> aSeen = ev.Seen();
    ASSERT_EQ(aSeen.size(), 2u);
    // The key is the line's own choice, so the test only asks that both events share it. For
    // "offer 7 0891234567 5" the key starts at index 6 and the space after it is at 7; the rest
    // must be the two numbers and the end event "end 7".
    EXPECT_EQ(aSeen[0].rfind("offer ", 0), 0u);
    EXPECT_EQ(aSeen[0].substr(aSeen[0].find(' ', 6)), " 0891234567 5");
    EXPECT_EQ(aSeen[1], "end " + aSeen[0].substr(6, aSeen[0].find(' ', 6) - 6));
}

}  // namespace
}  // namespace desks
