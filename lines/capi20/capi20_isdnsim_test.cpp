// SPDX-License-Identifier: GPL-3.0-or-later
// lib/rufwacht/capi20/CAPI.DLL loaded with dlopen as the program loads it,
// with its helper running the real Debian libcapi20 against `isdnsim serve
// --remote-capi` on 127.0.0.1. The test world has a /dev/shm of its own
// (scripts/shm-world) for libcapi20's table of application ids.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "lines/capi20/capi20_connection.h"
#include "lines/capi20/helper_processes.h"
#include "testing/line_dll.h"
#include "testing/test_call_monitor.h"
#include "testing/test_exchange.h"
#include "testing/test_temp_dir.h"

namespace {

using line_test::CapiApp;
using line_test::Helpers;
using line_test::ReadConnectInd;
using line_test::WaitFor;

uint16_t Word(const std::vector<uint8_t>& a, size_t i) {
    return i + 2 <= a.size() ? uint16_t(a[i] | (a[i + 1] << 8)) : 0xFFFF;
}

bool bIs(const std::vector<uint8_t>& a, uint8_t cCmd, uint8_t cSub) {
    return a.size() >= 8 && a[4] == cCmd && a[5] == cSub;
}

// A client of the exchange's remote CAPI that writes raw bytes.
class RawClient {
public:
    explicit RawClient(uint16_t wPort) {
        sockaddr_in sa;
        fd_ = line_test::Loopback(wPort, &sa);
        bConnected_ = connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~RawClient() { close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Send(std::string_view s) {
        return bConnected_ && send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }
    // Waits for the next bytes from the exchange: what came, empty at the
    // end of the stream or when nothing came in time.
    std::string Receive(int nSeconds, bool* pbClosed) {
        *pbClosed = false;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, nSeconds * 1000) != 1) return "";
        char a[256];
        ssize_t n = recv(fd_, a, sizeof a, 0);
        *pbClosed = n <= 0;
        return n > 0 ? std::string(a, size_t(n)) : "";
    }

private:
    int fd_ = -1;
    bool bConnected_ = false;
};

// Runs fn on a thread of its own and waits for it to return. The bound is
// a guard against a hang only (the program then ends, as a test cannot go
// on past an entry that never returns); no speed is measured.
void Returns(const std::function<void()>& fn, int nSeconds = 20) {
    auto pDone = std::make_shared<std::promise<void>>();
    std::future<void> f = pDone->get_future();
    std::thread([fn, pDone] {
        fn();
        pDone->set_value();
    }).detach();
    if (f.wait_for(std::chrono::seconds(nSeconds)) != std::future_status::ready) {
        std::fprintf(stderr, "an entry of the driver did not return in %d s\n", nSeconds);
        std::abort();
    }
}

// Whether /etc is the test world's own (scripts/shm-world with
// RUFWACHT_ETC=own: a tmpfs of links to the real entries), so that a test
// may write /etc/capi20.conf without touching the machine's.
bool bOwnEtc() {
    struct statfs fs {};
    struct stat st {};
    return statfs("/etc", &fs) == 0 && fs.f_type == TMPFS_MAGIC && lstat("/etc/passwd", &st) == 0 &&
           S_ISLNK(st.st_mode);
}

// A file with the text for the scope, removed afterwards.
class ScopedFile {
public:
    ScopedFile(std::string strPath, const std::string& strText) : strPath_(std::move(strPath)) {
        std::ofstream(strPath_) << strText;
    }
    ~ScopedFile() { std::remove(strPath_.c_str()); }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

private:
    std::string strPath_;
};

// Sets an environment variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* pszName, const std::string& strValue) : strName_(pszName) {
        const char* psz = std::getenv(pszName);
        bHad_ = psz != nullptr;
        if (psz) strOld_ = psz;
        setenv(pszName, strValue.c_str(), 1);
    }
    ~ScopedEnv() {
        if (bHad_)
            setenv(strName_.c_str(), strOld_.c_str(), 1);
        else
            unsetenv(strName_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string strName_;
    std::string strOld_;
    bool bHad_ = false;
};

// Electric Fence's library, for the helper alone.
constexpr char kElectricFence[] = "/usr/lib/libefence.so.0";

bool bSanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

class Capi20Line : public line_test::LineDllTest {
protected:
    void SetUp() override {
        wPort_ = line_test::ClosedPort();
        Load("capi20", Needs::Core);
    }
    void TearDown() override {
        pAmt_.reset();
        Unload();
        EXPECT_TRUE(WaitFor([] { return Helpers().empty(); }, 5));  // ended with the driver
    }
    void StartExchange() {
        pAmt_ = std::make_unique<TestExchange>(std::vector<std::string>{
            "--remote-capi", std::to_string(wPort_), "--wirelog", "wire.log"});
        ASSERT_TRUE(pAmt_->Bereit());
    }
    void ConnectTo() {
        EXPECT_EQ(configure_("host", "127.0.0.1"), 0);
        EXPECT_EQ(configure_("port", std::to_string(wPort_).c_str()), 0);
    }

    uint16_t wPort_ = 0;
    std::unique_ptr<TestExchange> pAmt_;
};

TEST_F(Capi20Line, NamedUnknownAndRefusedCallsWithTheListenedEAZsOnly) {
    StartExchange();
    ConnectTo();
    ASSERT_TRUE(WaitState(0, "Verbunden mit 127.0.0.1:" + std::to_string(wPort_))) << State();
    CapiApp app(Entries());
    ASSERT_NE(app.wApplId, 0);
    ASSERT_EQ(app.Listen(0x0028), 0);  // EAZ 3 and 5

    // EAZ 4 is not listened to: the driver leaves it ringing elsewhere.
    EXPECT_EQ(TestExchange::Ausgabe({"call", "0891234567", "--eaz", "4", "--ring", "0.5"}),
              "unanswered\n");
    TestProcess call(TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "0.5"}));
    std::vector<uint8_t> a = app.Next();
    line_test::ConnectInd c = ReadConnectInd(a);
    ASSERT_TRUE(c.bOk) << line_test::Hex(a);
    EXPECT_EQ(c.strDigits, "0891234567");
    EXPECT_EQ(c.cType, 0x21);
    EXPECT_EQ(c.cEAZ, '3');
    EXPECT_EQ(c.cSI, 1);
    a = app.Next();
    ASSERT_TRUE(bIs(a, 0x04, 0x02)) << line_test::Hex(a);
    EXPECT_EQ(Word(a, 8), c.wPLCI);
    EXPECT_EQ(Word(a, 10), 0x34BA);  // no user responding
    app.Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});
    call.Warten();

    // Refused with busy, a call without number at the own number (EAZ 5).
    TestProcess refused(TestExchange::Befehl({"call", "", "--ring", "5"}));
    a = app.Next();
    c = ReadConnectInd(a);
    ASSERT_TRUE(c.bOk) << line_test::Hex(a);
    EXPECT_FALSE(c.bNumber);
    EXPECT_EQ(c.cEAZ, '5');
    app.Put({0, 0, 0, 0, 0x02, 0x03, a[6], a[7], a[8], a[9], 1});
    EXPECT_EQ(refused.Ausgabe(), "busy\n");
}

TEST_F(Capi20Line, ACallWhoseEndIsLostAtTheExchangeEndsAfterTheTimeWithoutNews) {
    ScopedEnv timeout("RUFWACHT_CALL_TIMEOUT_SECONDS", "1");  // read when the line starts
    StartExchange();
    ConnectTo();
    ASSERT_TRUE(WaitState(0, "Verbunden mit 127.0.0.1:" + std::to_string(wPort_))) << State();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x0008), 0);  // EAZ 3
    TestProcess call(TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "0.3"}));
    line_test::ConnectInd c = ReadConnectInd(app.Next());
    ASSERT_TRUE(c.bOk);
    // The exchange loses the call's DISCONNECT IND.
    ASSERT_EQ(TestExchange::Lauf({"fault", "lose-next"}), 0);
    call.Warten();
    std::vector<uint8_t> a = app.Next();
    ASSERT_TRUE(bIs(a, 0x04, 0x02)) << line_test::Hex(a);
    EXPECT_EQ(Word(a, 8), c.wPLCI);
    EXPECT_EQ(Word(a, 10), 0x3480);
    app.Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});
    // The next call comes as usual.
    TestProcess next(TestExchange::Befehl({"call", "0301", "--eaz", "3", "--ring", "0.3"}));
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0301");
    next.Warten();
}

// libcapi20 reads far beyond each message handed to it: a helper that
// gave it no room behind the message dies when the read crosses into an
// unmapped page, and a call is lost with it. Electric Fence (where it is
// installed; it cannot run beside the sanitizers) puts every allocation of
// the helper right before such a page. Each refusal and each DISCONNECT
// RESP is such a message; the helper stays the same throughout.
TEST_F(Capi20Line, CallAfterCallOnOneHelper) {
    StartExchange();
    {
        std::unique_ptr<ScopedEnv> pFence;
        if (!bSanitized() && access(kElectricFence, R_OK) == 0)
            pFence = std::make_unique<ScopedEnv>("LD_PRELOAD", kElectricFence);
        ScopedEnv quiet("EF_DISABLE_BANNER", "1");
        ConnectTo();
        ASSERT_TRUE(WaitState(0, "Verbunden mit 127.0.0.1:" + std::to_string(wPort_))) << State();
    }
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x0020), 0);
    const std::vector<pid_t> aHelpers = Helpers();
    ASSERT_EQ(aHelpers.size(), 1u);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        const std::string strNumber = "08912" + std::to_string(1000 + i);
        TestProcess call(TestExchange::Befehl({"call", strNumber, "--eaz", "5", "--ring", "5"}));
        std::vector<uint8_t> a = app.Next();
        line_test::ConnectInd c = ReadConnectInd(a);
        ASSERT_TRUE(c.bOk) << line_test::Hex(a);
        EXPECT_EQ(c.strDigits, strNumber);
        app.Put({0, 0, 0, 0, 0x02, 0x03, a[6], a[7], a[8], a[9], 1});
        a = app.Next();
        ASSERT_TRUE(bIs(a, 0x04, 0x02)) << line_test::Hex(a);
        app.Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});
        EXPECT_EQ(call.Ausgabe(), "busy\n");
    }
    EXPECT_EQ(Helpers(), aHelpers);
}

TEST_F(Capi20Line, ASelfCallCarriesDateAndB3Data) {
    StartExchange();
    ConnectTo();
    // Low memory, as the program's arena: 32-bit pointers reach it.
    void* pLow = mmap(nullptr, 65536, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    ASSERT_NE(pLow, MAP_FAILED);
    uint8_t* pArena = static_cast<uint8_t*>(pLow);
    CapiApp callee(Entries(), pArena);
    CapiApp caller(Entries(), pArena + 16384);
    char* pszText = reinterpret_cast<char*>(pArena + 32768);
    std::memcpy(pszText, "Hallo Hier!", 12);
    ASSERT_EQ(callee.Listen(0x0020, 0x0082), 0);
    // CONNECT REQ: controller 0, any channel, info mask, SI 7, to 12345.
    caller.Put({0, 0, 0, 0, 0x02, 0x00, 1,    0,   0,   0,   0x3D, 0,
                0, 0, 7, 0, 0,    6,    0x81, '1', '2', '3', '4',  '5'});
    std::vector<uint8_t> a = caller.Next();
    ASSERT_TRUE(bIs(a, 0x02, 0x01)) << line_test::Hex(a);
    EXPECT_EQ(Word(a, 10), 0);
    const uint16_t wPLCIOut = Word(a, 8);

    a = callee.Next();
    line_test::ConnectInd c = ReadConnectInd(a);
    ASSERT_TRUE(c.bOk) << line_test::Hex(a);
    EXPECT_EQ(c.cSI, 7);
    EXPECT_EQ(c.cEAZ, '5');
    const uint8_t p0 = a[8], p1 = a[9];
    callee.Put({0, 0, 0, 0, 0x40, 0x00, 2, 0, p0, p1, 1, 0});  // SELECT_B2 X.75
    EXPECT_TRUE(bIs(callee.Next(), 0x40, 0x01));
    callee.Put({0, 0, 0, 0, 0x80, 0x00, 3, 0, p0, p1, 4, 0});  // SELECT_B3 transparent
    EXPECT_TRUE(bIs(callee.Next(), 0x80, 0x01));
    callee.Put({0, 0, 0, 0, 0x81, 0x00, 4, 0, p0, p1});  // LISTEN_B3
    EXPECT_TRUE(bIs(callee.Next(), 0x81, 0x01));
    callee.Put({0, 0, 0, 0, 0x02, 0x03, a[6], a[7], p0, p1, 0});

    // The callee sees the network's date, the B3 connection and the data.
    bool bDate = false, bActive = false;
    std::string strData;
    for (int i = 0; i < 12 && strData.empty(); ++i) {
        a = callee.Next(5);
        if (a.empty()) break;
        if (bIs(a, 0x07, 0x02)) {
            if (Word(a, 10) == 0x0603) bDate = true;
            callee.Put({0, 0, 0, 0, 0x07, 0x03, a[6], a[7], a[8], a[9]});
        } else if (bIs(a, 0x03, 0x02)) {
            callee.Put({0, 0, 0, 0, 0x03, 0x03, a[6], a[7], a[8], a[9]});
        } else if (bIs(a, 0x82, 0x02)) {
            callee.Put({0, 0, 0, 0, 0x82, 0x03, a[6], a[7], a[8], a[9], 0, 0});
        } else if (bIs(a, 0x83, 0x02)) {
            bActive = true;
            callee.Put({0, 0, 0, 0, 0x83, 0x03, a[6], a[7], a[8], a[9]});
        } else if (bIs(a, 0x86, 0x02) && a.size() >= 19) {
            const uint32_t dw = uint32_t(a[12] | (a[13] << 8) | (a[14] << 16)) | uint32_t(a[15])
                                                                                     << 24;
            strData.assign(reinterpret_cast<const char*>(uintptr_t(dw)), Word(a, 10));
        }
        // The caller side, step by step.
        for (std::vector<uint8_t> b = caller.Next(0); !b.empty(); b = caller.Next(0)) {
            if (bIs(b, 0x03, 0x02)) {
                caller.Put({0, 0, 0, 0, 0x03, 0x03, b[6], b[7], b[8], b[9]});
                caller.Put(
                    {0, 0, 0, 0, 0x82, 0x00, 9, 0, uint8_t(wPLCIOut), uint8_t(wPLCIOut >> 8), 0});
            } else if (bIs(b, 0x07, 0x02)) {
                caller.Put({0, 0, 0, 0, 0x07, 0x03, b[6], b[7], b[8], b[9]});
            } else if (bIs(b, 0x83, 0x02)) {
                caller.Put({0, 0, 0, 0, 0x83, 0x03, b[6], b[7], b[8], b[9]});
                const uint32_t dw = uint32_t(uintptr_t(pszText));
                caller.Put({0, 0, 0, 0, 0x86, 0x00, 10, 0, b[8], b[9], 12, 0, uint8_t(dw),
                            uint8_t(dw >> 8), uint8_t(dw >> 16), uint8_t(dw >> 24), 1, 0, 0});
            }
        }
    }
    EXPECT_TRUE(bDate);
    EXPECT_TRUE(bActive);
    EXPECT_EQ(strData, std::string("Hallo Hier!", 12));
    munmap(pLow, 65536);
}

TEST_F(Capi20Line, UnreachableAtStartThenTheLinkDropsAndComesBackKeepingTheId) {
    ConnectTo();
    CapiApp app(Entries());
    ASSERT_NE(app.wApplId, 0);
    ASSERT_TRUE(WaitState(2, "Keine Verbindung zu 127.0.0.1:" + std::to_string(wPort_))) << State();
    StartExchange();
    // LISTEN waits for the line and is confirmed once it is up.
    EXPECT_EQ(app.Listen(0x03FF), 0);
    ASSERT_TRUE(WaitState(0, "Verbunden mit ", 30)) << State();

    ASSERT_EQ(TestExchange::Lauf({"fault", "drop-tcp"}), 0);
    EXPECT_TRUE(WaitState(2, "Keine Verbindung", 10)) << State();
    EXPECT_TRUE(WaitState(0, "Verbunden mit ", 30)) << State();
    TestProcess call(TestExchange::Befehl({"call", "301234567", "--eaz", "2", "--ring", "0.5"}));
    line_test::ConnectInd c = ReadConnectInd(app.Next(20));
    EXPECT_EQ(c.strDigits, "301234567");
    EXPECT_EQ(c.cEAZ, '2');
    call.Warten();
    std::vector<uint8_t> a = app.Next();
    ASSERT_TRUE(bIs(a, 0x04, 0x02)) << line_test::Hex(a);
    app.Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});

    // The helper dies: another one takes over the same registration.
    std::vector<pid_t> aHelpers = Helpers();
    ASSERT_EQ(aHelpers.size(), 1u);
    kill(aHelpers[0], SIGKILL);
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<pid_t> aNow = Helpers();
            return !aNow.empty() && aNow[0] != aHelpers[0];
        },
        10));
    EXPECT_TRUE(WaitState(0, "Verbunden mit ", 30)) << State();
    TestProcess call2(TestExchange::Befehl({"call", "0711987654", "--eaz", "7", "--ring", "0.5"}));
    c = ReadConnectInd(app.Next(20));
    EXPECT_EQ(c.strDigits, "0711987654");
    call2.Warten();
}

TEST_F(Capi20Line, TheConfiguredHostWinsOverTheUsersAndTheSystemsConfiguration) {
    ASSERT_TRUE(bOwnEtc()) << "the test world has no /etc of its own (RUFWACHT_ETC=own)";
    // The user's and the system's files name other routers: ports where
    // nothing listens.
    TestTempDir home;
    ScopedFile user((home.Path() / ".capi20rc").string(),
                    "REMOTE fritzbox 127.0.0.1 " + std::to_string(line_test::ClosedPort()) + "\n");
    ScopedFile system("/etc/capi20.conf", "REMOTE fritzbox 127.0.0.1 " +
                                              std::to_string(line_test::ClosedPort()) + "\n");
    ScopedEnv env("HOME", home.Path().string());
    StartExchange();
    ConnectTo();
    ASSERT_TRUE(WaitState(0, "Verbunden mit 127.0.0.1:" + std::to_string(wPort_))) << State();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x0008), 0);  // EAZ 3
    TestProcess call(TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "0.5"}));
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0891234567");
    call.Warten();
}

TEST_F(Capi20Line, AHostWithBlanksOrControlCharactersStartsNoHelper) {
    for (const char* pszHost : {"127.0.0.1\nTRACELEVEL 9", "127.0.0.1 5031", "\x7F"}) {
        SCOPED_TRACE(pszHost);
        EXPECT_EQ(configure_("host", pszHost), 0);
        EXPECT_TRUE(WaitState(2,
                              " (ung\xFCltiger Rechnername), n\xE4"
                              "chster Versuch in "))
            << State();
        EXPECT_TRUE(Helpers().empty());
    }
}

TEST_F(Capi20Line, AMalformedFrameClosesOnlyTheClientThatSentIt) {
    StartExchange();
    ConnectTo();
    ASSERT_TRUE(WaitState(0, "Verbunden mit ")) << State();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x0008), 0);  // EAZ 3

    // A client that leaves a frame half sent does not hold up the others.
    RawClient half(wPort_);
    ASSERT_TRUE(half.Send(std::string("\x80\x20\x00\x20\x00\x00\x00", 7)));
    // The register request of libcapi20 (maxLogicalConnection 1,
    // maxBDataBlocks 7, maxBDataLen 2048).
    const std::string strRegister(
        "\x80\x14\x00\x14\x00\x00\x00\x20\x80\x01\x00\x02\x00"
        "\x09\x00\x00\x06\x01\x00\x07\x00\x00\x08",
        23);
    struct Case {
        const char* pszWhat;
        bool bRegisterFirst;
        std::string strBytes;
    } aCases[] = {
        {"a length below a message's header", false, std::string("\x80\x03\x00\x03\x00\x00", 6)},
        {"a length beyond the largest frame", false,
         std::string("\x80\x01\x10", 3) + std::string(4097, '\0')},
        {"a message longer than its frame", false,
         std::string("\x80\x08\x00\x10\x00\x01\x00\x05\x80\x01\x00", 11)},
        {"an unknown control function", false,
         std::string("\x80\x0e\x00\x0e\x00\x00\x00\x20\x80\x01\x00\x02\x00\x03\x07\x00\x00", 17)},
        {"garbage", false, "GET / HTTP/1.0\r\n\r\n"},
        {"garbage after a registration", true, std::string(64, '\xff')},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        RawClient raw(wPort_);
        bool bClosed = false;
        if (c.bRegisterFirst) {
            ASSERT_TRUE(raw.Send(strRegister));
            const std::string strReply = raw.Receive(10, &bClosed);
            ASSERT_EQ(strReply.size(), 22u);
            EXPECT_EQ(strReply.substr(0, 8),
                      std::string("\x80\x14\x14\x00", 4) + strReply.substr(4, 2) + "\x20\x81");
        }
        ASSERT_TRUE(raw.Send(c.strBytes));
        EXPECT_EQ(raw.Receive(10, &bClosed), "");
        EXPECT_TRUE(bClosed);
    }

    // The driver's client goes on as before: no reconnect, its LISTEN holds.
    EXPECT_TRUE(WaitState(0, "Verbunden mit ", 1)) << State();
    TestProcess call(TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "0.5"}));
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0891234567");
    call.Warten();
    std::vector<uint8_t> a = app.Next();
    ASSERT_TRUE(bIs(a, 0x04, 0x02)) << line_test::Hex(a);
    app.Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});
    bool bClosed = true;
    EXPECT_EQ(half.Receive(0, &bClosed), "");
    EXPECT_FALSE(bClosed);
}

TEST_F(Capi20Line, WhileTheHelperIsStoppedTheEntriesAnswerFromTheDriversOwnState) {
    StartExchange();
    ConnectTo();
    const std::string strTarget = "127.0.0.1:" + std::to_string(wPort_);
    ASSERT_TRUE(WaitState(0, "Verbunden mit " + strTarget)) << State();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x0008), 0);  // EAZ 3
    const std::vector<pid_t> aHelpers = Helpers();
    ASSERT_EQ(aHelpers.size(), 1u);
    ASSERT_EQ(kill(aHelpers[0], SIGSTOP), 0);
    ASSERT_TRUE(WaitFor([&] { return line_test::ProcessState(aHelpers[0]) == 'T'; }));

    std::unique_ptr<CapiApp> pSecond;
    Returns([&] {
        pSecond = std::make_unique<CapiApp>(Entries());
        ASSERT_NE(pSecond->wApplId, 0);
        // LISTEN for EAZ 3: taken now, confirmed once the helper answers.
        EXPECT_EQ(pSecond->Put({0, 0, 0, 0, 0x05, 0x00, 7, 0, 0, 0x3F, 0, 0, 0, 0x08, 0, 0xA2, 0}),
                  0);
        void* p = nullptr;
        EXPECT_EQ(pSecond->Get(&p), 0x1006);
        EXPECT_EQ(app.Get(&p), 0x1006);
        {
            CapiApp third(Entries());
            EXPECT_NE(third.wApplId, 0);
        }  // released again
        uint16_t wState = 0xFFFF;
        EXPECT_EQ(State(&wState).rfind("Verbunden mit " + strTarget + " seit ", 0), 0u);
        EXPECT_EQ(wState, 0);
        EXPECT_EQ(configure_("host", "127.0.0.1"), 0);  // unchanged: no new start
        EXPECT_EQ(Info("API_GET_SERIAL_NUMBER"), strTarget);
        EXPECT_EQ(Info("API_GET_MANUFACTURER"), "Rufwacht: CAPI 2.0 (libcapi20)");
    });

    // Going on, the helper carries out what waited: nothing was lost.
    ASSERT_EQ(kill(aHelpers[0], SIGCONT), 0);
    std::vector<uint8_t> a = pSecond->Next();
    ASSERT_TRUE(bIs(a, 0x05, 0x01)) << line_test::Hex(a);
    EXPECT_EQ(Word(a, 6), 7);  // the message number
    EXPECT_EQ(Word(a, 9), 0);
    TestProcess call(TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "0.5"}));
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0891234567");
    EXPECT_EQ(ReadConnectInd(pSecond->Next()).strDigits, "0891234567");
    call.Warten();
    EXPECT_EQ(Helpers(), aHelpers);
}

TEST_F(Capi20Line, AHelperHangingInsideLibcapi20IsGivenUpWhileTheEntriesAnswer) {
    // A router that takes the connection and never answers: libcapi20's
    // first request waits for ever inside the helper.
    line_test::FakeRouter router;
    State();  // starts the line
    EXPECT_EQ(configure_("host", "127.0.0.1"), 0);
    EXPECT_EQ(configure_("port", std::to_string(router.Port()).c_str()), 0);
    ASSERT_TRUE(router.Accept());
    pid_t pidHung = 0;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<pid_t> aNow = Helpers();
        if (aNow.size() == 1) pidHung = aNow[0];
        return aNow.size() == 1;
    }));

    Returns([&] {
        uint16_t wState = 0xFFFF;
        EXPECT_EQ(State(&wState), "Verbindung zu " + router.Target() + " wird aufgebaut");
        EXPECT_EQ(wState, 1);
        CapiApp app(Entries());
        EXPECT_NE(app.wApplId, 0);
        void* p = nullptr;
        EXPECT_EQ(app.Get(&p), 0x1006);
    });
    // Given up after the helper's time to answer, and ended.
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + router.Target() + " (keine Antwort)",
                          lines::Capi20Connection::kAnswerMs / 1000 + 10))
        << State();
    EXPECT_TRUE(WaitFor([&] { return line_test::ProcessState(pidHung) == 0; }, 5));
}

TEST_F(Capi20Line, WithoutAHostTheUsersOrElseTheSystemsConfigurationDecides) {
    ASSERT_TRUE(bOwnEtc()) << "the test world has no /etc of its own (RUFWACHT_ETC=own)";
    StartExchange();
    const std::string strRemote = "REMOTE fritzbox 127.0.0.1 " + std::to_string(wPort_) + "\n";
    TestTempDir home;
    ScopedEnv env("HOME", home.Path().string());
    const std::string aFiles[] = {(home.Path() / ".capi20rc").string(), "/etc/capi20.conf"};
    std::unique_ptr<CapiApp> pApp;
    for (const std::string& strFile : aFiles) {
        SCOPED_TRACE(strFile);
        ScopedFile file(strFile, strRemote);
        // A new helper reads the file: the first with the line's start, the
        // next after the one before has died.
        const std::vector<pid_t> aBefore = Helpers();
        for (pid_t pid : aBefore) kill(pid, SIGKILL);
        if (!pApp) pApp = std::make_unique<CapiApp>(Entries());
        ASSERT_TRUE(WaitFor([&] { return Helpers().size() == 1 && Helpers() != aBefore; }));
        ASSERT_TRUE(WaitState(0, "Verbunden mit CAPI dieses PCs seit ", 20)) << State();
        if (aBefore.empty()) {
            ASSERT_EQ(pApp->Listen(0x0008), 0);  // EAZ 3, kept across the new helper
        }
        TestProcess call(
            TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "0.5"}));
        EXPECT_EQ(ReadConnectInd(pApp->Next()).strDigits, "0891234567");
        call.Warten();
        std::vector<uint8_t> a = pApp->Next();
        ASSERT_TRUE(bIs(a, 0x04, 0x02)) << line_test::Hex(a);
        pApp->Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});
    }
}

}  // namespace
