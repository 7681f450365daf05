// SPDX-License-Identifier: GPL-3.0-or-later
// The link chain end to end: links on registrations with the real driver
// library CAPI.DLL, loaded by the binding, against a running isdnsim
// exchange in the test's world. isdnsim places the network's calls and
// writes the wire log that the checks read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "capi/leitwerk.h"
#include "capi/meldungs_ausgabe.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/posix_low_arena.h"
#include "testing/fake_message_box.h"
#include "testing/fake_trace_console.h"
#include "testing/test_datei.h"
#include "testing/test_exchange.h"

namespace capi {
namespace {

using Clock = std::chrono::steady_clock;

// Calls GetAndDisp until bFertig() holds or the seconds have passed. It
// polls without pause, as the clock query's wait loop does: a registration
// queues three messages, and the line drops what comes beyond them.
bool PollUntil(const std::function<bool()>& bFertig, int nSekunden = 20) {
    auto tEnde = Clock::now() + std::chrono::seconds(nSekunden);
    while (!bFertig()) {
        if (Clock::now() > tEnde) return false;
        LeitwerkBase::GetAndDisp();
        std::this_thread::yield();
    }
    return true;
}

// The wire log's lines that start with the prefix ("put 1 0b 00 ...").
std::vector<std::string> WireLines(const std::string& strPrefix) {
    std::vector<std::string> a;
    std::istringstream s(ReadTestFile("wire.log"));
    std::string strZeile;
    while (std::getline(s, strZeile)) {
        if (!strZeile.empty() && strZeile.back() == '\r') strZeile.pop_back();
        if (strZeile.compare(0, strPrefix.size(), strPrefix) == 0) a.push_back(strZeile);
    }
    return a;
}

std::string Hex2(unsigned n) {
    char sz[4];
    std::snprintf(sz, sizeof sz, "%02x", n & 0xFF);
    return sz;
}

// The exchange runs for the test; the program's services with the real
// loader (the bin directory, where CAPI.DLL lies), real low arenas and
// recorded message boxes.
class LinkOnLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
        exchange =
            std::make_unique<TestExchange>(std::vector<std::string>{"--wirelog", "wire.log"});
        ASSERT_TRUE(exchange->Bereit());
        services.pMessageBox = &box;
        services.pLoader = &loader;
        services.pDosMemory = &dos;
        services.pMemory = &mem;
    }

    void TearDown() override {
        for (const FakeMessageBox::Shown& s : box.aShown)
            ADD_FAILURE() << "message box " << s.strCaption << ": " << s.strText;
    }

    std::unique_ptr<TestExchange> exchange;
    FakeMessageBox box;
    PosixLibraryLoader loader{TestBinDir(), ""};
    PosixLowArena dos{1024 * 1024};
    PosixLowArena mem{16 * 1024 * 1024};
    CAPIServices services;
    FakeTraceConsole console;
    MeldungsAusgabe trace{console};
};

// The monitor's way with a caller on its refusal list: listen, take the
// offer, answer it with reject 1.
class Abweiser : public Leitwerk {
public:
    Abweiser(CAPIAccess* pAccess, CAPIServices& rServices)
        : Leitwerk(pAccess, 0xFF, 0, rServices) {}
    uint16_t AnkommenderRuf(uint8_t cSI, uint8_t cAddSI, char cEAZ, const char* szRufNr,
                            const char* szInfo) override {
        Leitwerk::AnkommenderRuf(cSI, cAddSI, cEAZ, szRufNr, szInfo);
        strRuf = std::to_string(cSI) + " " + std::to_string(cAddSI) + " " + cEAZ + " " + szRufNr +
                 " [" + szInfo + "]";
        return 1;
    }
    void VerbindungWurdeBeendet(uint16_t wReason) override {
        Leitwerk::VerbindungWurdeBeendet(wReason);
        ++nBeendet;
    }
    std::string strRuf;
    int nBeendet = 0;
};

TEST_F(LinkOnLine, ListenedCallRefusedWithBusy) {
    CAPIAccess access(3, 1, 2, 130, services);
    ASSERT_EQ(access.bValid, 1);
    ASSERT_NE(access.wApplId, 0);
    EXPECT_EQ(access.IsCAPI20(), 0);
    const std::string strAppl = std::to_string(access.wApplId);
    {
        Abweiser link(&access, services);
        link.SetTrace(&trace);
        ASSERT_EQ(link.ListenRequest(0x03FF, 0x00000082, 0), 1);
        ASSERT_TRUE(PollUntil([&] {
            return console.strText.find("ProcessMessage( CAPI_LISTEN, CAPI_SUB_CONFIRM )") !=
                   std::string::npos;
        }));
        EXPECT_EQ(link.wInfo, 0);

        TestProcess call(
            TestExchange::Befehl({"call", "0301234567", "--eaz", "5", "--ring", "10"}));
        ASSERT_TRUE(call.Laeuft());
        ASSERT_TRUE(PollUntil([&] { return call.Fertig(); }));
        EXPECT_EQ(call.Ausgabe(), "busy\n");
        EXPECT_EQ(link.strRuf, "1 0 5 0301234567 [ nationale Nr ISDN Nr]");
        ASSERT_TRUE(PollUntil([&] { return link.nBeendet > 0; }));
        EXPECT_EQ(link.bPLCIValid, 0);

        // The CONNECT RESP carries the PLCI and the number of the CONNECT IND
        // it answers, and reject 1.
        std::vector<std::string> aInd = WireLines("get " + strAppl + " ");
        std::string strInd;
        for (const std::string& s : aInd)
            if (s.size() > 30 && s.compare(s.find(' ', 4) + 13, 5, "02 02") == 0) strInd = s;
        ASSERT_FALSE(strInd.empty()) << ReadTestFile("wire.log");
        // "get N ll ll aa aa 02 02 nn nn pp pp ..."
        std::string strNachInd = strInd.substr(strInd.find(' ', 4) + 19, 11);
        std::string strResp = "put " + strAppl + " 0b 00 " + Hex2(access.wApplId) + " " +
                              Hex2(access.wApplId >> 8) + " 02 03 " + strNachInd + " 01";
        std::vector<std::string> aResp = WireLines(strResp);
        EXPECT_EQ(aResp.size(), 1u) << strResp << "\n" << ReadTestFile("wire.log");
        EXPECT_NE(console.strText.find("PutMessage( CAPI_CONNECT, CAPI_SUB_RESPONSE )"),
                  std::string::npos)
            << console.strText;
    }
}

// The two ends of the clock query's self-call, each on a registration of its
// own: the caller sends a greeting once B3 is up and then clears; the
// answering end takes the data and the network's date element.
class Sender : public Leitwerk {
public:
    explicit Sender(CAPIServices& rServices) : Leitwerk(nullptr, 0xFF, 0, rServices) {}
    uint16_t VerbindungAktiv(const char*, const char*) override {
        ++nAktiv;
        return 0;
    }
    void B3Connected() override {
        ++nB3;
        SendData("Hallo Hier!", 0);
    }
    // Clears once: a second DISCONNECT_B3 REQ (the next confirmation calls
    // AllDataSent again) may be confirmed after the B3 connection is gone,
    // and that confirmation then finds no link.
    void AllDataSent() override {
        if (nAllesGesendet++ == 0) DisconnectB3WithCause(0);
    }
    void VerbindungWurdeBeendet(uint16_t wReason) override {
        Leitwerk::VerbindungWurdeBeendet(wReason);
        ++nBeendet;
    }
    int nAktiv = 0, nB3 = 0, nAllesGesendet = 0, nBeendet = 0;
};

class Empfaenger : public Leitwerk {
public:
    explicit Empfaenger(CAPIServices& rServices) : Leitwerk(nullptr, 0xFF, 0, rServices) {}
    void B3Connected() override { ++nB3; }
    void InfoDatumUhrzeit(const char* szText) override {
        Leitwerk::InfoDatumUhrzeit(szText);
        strDatum = szText;
    }
    void DataReceived(const uint8_t* pData, uint16_t nLength) override {
        Leitwerk::DataReceived(pData, nLength);
        strDaten.append(reinterpret_cast<const char*>(pData), nLength);
    }
    void VerbindungWurdeBeendet(uint16_t wReason) override {
        Leitwerk::VerbindungWurdeBeendet(wReason);
        ++nBeendet;
    }
    std::string strDatum, strDaten;
    int nB3 = 0, nBeendet = 0;
};

TEST_F(LinkOnLine, SelfCallCarriesB3DataAndTheDateElement) {
    ASSERT_EQ(TestExchange::Lauf({"date", "07.05.95-14:23"}), 0);
    FakeTraceConsole consoleSender;
    MeldungsAusgabe traceSender{consoleSender};
    {
        Empfaenger empfaenger(services);
        ASSERT_EQ(empfaenger.bAccessValid, 1);
        empfaenger.SetTrace(&trace);
        ASSERT_EQ(empfaenger.ListenRequest(0x03FF, 0x00000082, 0x0000003F), 1);
        ASSERT_TRUE(PollUntil([&] {
            return console.strText.find("ProcessMessage( CAPI_LISTEN, CAPI_SUB_CONFIRM )") !=
                   std::string::npos;
        }));

        Sender sender(services);
        ASSERT_EQ(sender.bAccessValid, 1);
        sender.SetTrace(&traceSender);
        ASSERT_EQ(sender.ConnectRequest("12345", 7, 0, 0, 0xFFFFFFFF), 1);
        ASSERT_TRUE(PollUntil([&] { return sender.nBeendet > 0 && empfaenger.nBeendet > 0; }))
            << "receiver:\n"
            << console.strText << "\nsender:\n"
            << consoleSender.strText;

        EXPECT_EQ(sender.nAktiv, 1);
        EXPECT_EQ(sender.nB3, 1);
        EXPECT_GE(sender.nAllesGesendet, 1);
        EXPECT_EQ(empfaenger.nB3, 1);
        EXPECT_EQ(empfaenger.strDaten, std::string("Hallo Hier!", 12));
        EXPECT_EQ(empfaenger.strDatum, "07.05.95-14:23");
        EXPECT_NE(console.strText.find("\n***  Info: Datum/Uhrzeit = 07.05.95-14:23\n"),
                  std::string::npos)
            << console.strText;
        EXPECT_NE(consoleSender.strText.find("\n***  Anwahl: 12345\n"), std::string::npos)
            << consoleSender.strText;
        EXPECT_EQ(sender.bPLCIValid, 0);
        EXPECT_EQ(empfaenger.bPLCIValid, 0);
        EXPECT_EQ(empfaenger.bNCCIValid, 0);
        // Every message the line delivered found its link and was expected.
        for (const std::string* p : {&console.strText, &consoleSender.strText}) {
            EXPECT_EQ(p->find("will keiner"), std::string::npos) << *p;
            EXPECT_EQ(p->find("unbekannte Message"), std::string::npos) << *p;
        }
    }
}

}  // namespace
}  // namespace capi
