// The dialog "Anschluss" under Qt's offscreen platform: the lines offered
// (MQTT greyed) with the stored choice, the notes for a line that only
// observes and for RUFWACHT_LINE, the live state of the router call
// monitor's driver, OK storing to Rufwacht.ini (other keys kept), a wrong
// port refused, Abbruch changing nothing, and the connection test against
// sockets on 127.0.0.1 while the dialog stays responsive.
#include "monitor/ui/anschluss_dialog.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "capi/line_loader.h"
#include "monitor/line_ini.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/tcp_connection_probe.h"
#include "platform/api/win_constants.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_datei.h"
#include "testing/test_process.h"
#include "testing/test_temp_dir.h"

namespace {

// A socket on 127.0.0.1 with its port: listening, or closed at once.
struct LoopbackPort {
    explicit LoopbackPort(bool bListen) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t n = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &n);
        strPort = std::to_string(ntohs(sa.sin_port));
        if (bListen) {
            ::listen(fd, 4);
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    ~LoopbackPort() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
    std::string strPort;
};

class AnschlussDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        services.pLine = &line;
        services.pProbe = &probe;
        services.strIniPath = LineIniPath(temp.Path().string() + "/");
    }
    void WriteIni(const std::string& str) {
        std::ofstream(services.strIniPath, std::ios::binary) << str;
    }
    std::string Ini() { return ReadTestFile(services.strIniPath); }

    TestTempDir temp;
    PosixLibraryLoader base{TestBinDir(), ""};
    capi::LineLoader line{base, {TestBinDir() + "../lib/rufwacht/"}};
    TcpConnectionProbe probe;
    AnschlussDialogServices services;
};

TEST_F(AnschlussDialogTest, OffersTheLinesAndShowsTheStoredOneAndItsState) {
    WriteIni("[Leitung]\nHost=\nPort=1012\nTreiber=callmonitor\n");
    line.Choose(capi::LineChoice::FromSpec("callmonitor:"));
    std::vector<std::string> aEintraege;
    std::vector<int> aAn;
    int nAuswahl = -2;
    std::string strTitel, strHost, strPort, strHinweis, strZustand, strLauf, strPortLeer;
    BeimOeffnen<AnschlussDialog> aktion([&](AnschlussDialog& d) {
        strTitel = d.GetTitle();
        for (int i = 0; i < d.ComboLeitung.GetCount(); ++i) {
            aEintraege.push_back(d.ComboLeitung.GetString(i));
            aAn.push_back(d.ComboLeitung.IsEntryEnabled(i));
        }
        nAuswahl = d.ComboLeitung.GetCurSel();
        strHost = d.EditHost.GetText();
        strPort = d.EditPort.GetText();
        strPortLeer = d.TextPortLeer.GetText();
        strHinweis = d.TextHinweis.GetText();
        strZustand = d.TextZustand.GetText();
        strLauf = d.TextLauf.GetText();
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(strTitel, "Anschluss");
    EXPECT_EQ(aEintraege, (std::vector<std::string>{"Simulierte Leitung", "Router-Anrufmonitor",
                                                    "CAPI 2.0 (libcapi20)",
                                                    "Anrufe eines anderen Rufwacht (MQTT)"}));
    EXPECT_EQ(aAn, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(nAuswahl, AnschlussDialog::kCallMonitor);
    EXPECT_EQ(strHost, "");
    EXPECT_EQ(strPort, "1012");
    EXPECT_EQ(strPortLeer, "(leer: 1012)");
    EXPECT_EQ(strHinweis, "Dieser Anschluss zeigt Anrufe nur an; abweisen kann er sie nicht.");
    EXPECT_EQ(strZustand, "Nicht eingerichtet: kein Router angegeben");
    EXPECT_EQ(strLauf, "");
    EXPECT_EQ(dlg.IsAccepted(), 0);
    EXPECT_EQ(Ini(), "[Leitung]\nHost=\nPort=1012\nTreiber=callmonitor\n");
}

TEST_F(AnschlussDialogTest, OkStoresTheChoiceAndKeepsTheOtherKeys) {
    WriteIni("[Desktop]\nAutostart=1\n");
    std::string strHinweis, strHostLeer;
    int bHostAn = -1;
    BeimOeffnen<AnschlussDialog> aktion([&](AnschlussDialog& d) {
        d.ComboLeitung.SetCurSel(AnschlussDialog::kCapi20);
        d.EntryChosen();
        strHinweis = d.TextHinweis.GetText();
        strHostLeer = d.TextHostLeer.GetText();
        bHostAn = d.EditHost.IsEnabled();
        d.EditPort.SetText("5031");
        d.Command(IDOK);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(strHinweis, "");
    EXPECT_EQ(strHostLeer, "(leer: Karte in diesem PC)");
    EXPECT_EQ(bHostAn, 1);
    EXPECT_EQ(Ini(), "[Desktop]\nAutostart=1\n\n[Leitung]\nHost=\nPort=5031\nTreiber=capi20\n");
}

TEST_F(AnschlussDialogTest, AWrongPortIsRefusedAndNothingStored) {
    WriteIni("[Leitung]\nTreiber=sim\n");
    std::string strGedruckt;
    int bOffen = 0;
    BeimOeffnen<AnschlussDialog> aktion([&](AnschlussDialog& d) {
        d.ComboLeitung.SetCurSel(AnschlussDialog::kCallMonitor);
        d.EntryChosen();
        d.EditHost.SetText("127.0.0.1");
        d.EditPort.SetText("70000");
        strGedruckt = Gedruckt([&] { d.Command(IDOK); });
        bOffen = d.IsRunning();
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_NE(strGedruckt.find("Der Port mu\xC3\x9F eine Zahl von 1 bis 65535 sein"),
              std::string::npos)
        << strGedruckt;
    EXPECT_EQ(bOffen, 1);
    EXPECT_EQ(dlg.IsAccepted(), 0);
    EXPECT_EQ(Ini(), "[Leitung]\nTreiber=sim\n");
}

TEST_F(AnschlussDialogTest, TheRunsLineFromTheEnvironmentIsNamed) {
    services.strRunSpec = "callmonitor:127.0.0.1:1";
    std::string strLauf;
    BeimOeffnen<AnschlussDialog> aktion([&](AnschlussDialog& d) {
        strLauf = d.TextLauf.GetText();
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    EXPECT_EQ(strLauf,
              "F\xFCr diesen Lauf gilt RUFWACHT_LINE=callmonitor:127.0.0.1:1; was Sie hier "
              "speichern, gilt erst ohne diese Angabe.");
}

TEST_F(AnschlussDialogTest, TheConnectionTestAnswersWhileTheDialogRuns) {
    LoopbackPort offen(true);
    LoopbackPort zu(false);
    struct Case {
        const std::string& strPort;
        std::string strAnswer;
    };
    const Case aCases[] = {
        {offen.strPort, "Verbindung zu 127.0.0.1:" + offen.strPort + " hergestellt"},
        {zu.strPort, "Keine Verbindung zu 127.0.0.1:" + zu.strPort + " (Verbindung abgelehnt)"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strPort);
        std::string strSofort, strAntwort;
        std::unique_ptr<zTimer> pWarten;
        int nTicks = 0;
        BeimOeffnen<AnschlussDialog> aktion([&](AnschlussDialog& d) {
            d.ComboLeitung.SetCurSel(AnschlussDialog::kCallMonitor);
            d.EntryChosen();
            d.EditHost.SetText("127.0.0.1");
            d.EditPort.SetText(c.strPort.c_str());
            d.ButtonTest.Click();
            strSofort = d.TextTest.GetText();
            // The answer comes on the dialog's own timer.
            pWarten = std::make_unique<zTimer>(20, [&d, &strAntwort, &nTicks, &strSofort] {
                std::string str = d.TextTest.GetText();
                if ((str != strSofort || ++nTicks > 500) && d.IsRunning()) {
                    strAntwort = str;
                    d.Command(IDCANCEL);
                }
            });
        });
        AnschlussDialog dlg(nullptr, services);
        pWarten.reset();
        EXPECT_EQ(strSofort, "Verbindung zu 127.0.0.1:" + c.strPort + " wird getestet ...");
        EXPECT_EQ(strAntwort, c.strAnswer);
    }
}

TEST_F(AnschlussDialogTest, ALineSetUpElsewhereStaysChosenOnOk) {
    WriteIni("[Leitung]\nTreiber=mqtt\n");
    int nAuswahl = -2;
    BeimOeffnen<AnschlussDialog> aktion([&](AnschlussDialog& d) {
        nAuswahl = d.ComboLeitung.GetCurSel();
        d.Command(IDOK);
    });
    AnschlussDialog dlg(nullptr, services);
    EXPECT_EQ(nAuswahl, AnschlussDialog::kMqtt);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(Ini(), "[Leitung]\nTreiber=mqtt\n");
}

}  // namespace
