// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Anschluss" under Qt's offscreen platform: the lines offered
// (MQTT among them) with the stored choice, the notes for a line that only
// observes and for RUFWACHT_LINE, the live state of the router call
// monitor's driver, the package named for a line whose driver is missing, OK storing to
// Rufwacht.ini (other keys kept), a wrong port refused, Abbruch changing nothing, and the
// connection test against sockets on 127.0.0.1 while the dialog stays responsive.
#include "monitor/ui/anschluss_dialog.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capi/line_loader.h"
#include "capi/line_probe.h"
#include "monitor/line_ini.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/tcp_connection_probe.h"
#include "platform/api/win_constants.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_datei.h"
#include "testing/test_process.h"
#include "testing/test_registrar.h"
#include "testing/test_temp_dir.h"

namespace {

// A socket on 127.0.0.1 with its port: listening, or closed at once.
struct LoopbackPort {
    // The port in the zeroed address is 0, so bind lets the system pick a free one and tests
    // running side by side do not collide.
    explicit LoopbackPort(bool bListen) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        // Only getsockname tells which port was picked; it overwrites the address that was used
        // for bind.
        socklen_t n = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &n);
        strPort = std::to_string(ntohs(sa.sin_port));
        // A bound socket that is closed without listening leaves a port number where nobody
        // answers, so a connection to it is refused at once instead of timing out.
        if (bListen) {
            ::listen(fd, 4);
        } else {
            ::close(fd);
            // Marks the descriptor as gone, so the destructor does not close a number that may
            // belong to another file by then.
            fd = -1;
        }
    }
    ~LoopbackPort() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
    std::string strPort;
};

// The dialog's constructor returns only when the dialog is closed. Each test therefore registers
// its steps with BeimOeffnen first, builds the dialog, and checks the results afterwards; steps
// that do not close the dialog would leave the test hanging.
class AnschlussDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The services hold plain pointers to members of the fixture, which outlive any dialog
        // built inside a test body.
        services.pLine = &line;
        services.pProbe = &probe;
        services.strIniPath = LineIniPath(temp.Path().string() + "/");
    }
    void WriteIni(const std::string& str) {
        // The temporary stream is destroyed at the end of the statement, so the text is on file
        // before the dialog reads it. Binary mode keeps the line ends as given.
        std::ofstream(services.strIniPath, std::ios::binary) << str;
    }
    std::string Ini() { return ReadTestFile(services.strIniPath); }

    // Clicks "Test" and returns the text it shows at once; on the dialog's own timer,
    // once that text changes (or after about ten seconds), calls onAnswer.
    std::string ClickTestThen(AnschlussDialog& d, std::function<void()> onAnswer) {
        d.ButtonTest.Click();
        const std::string strAtOnce = d.TextTest.GetText();
        // The timer is a member because it has to go on after this function has returned. It
        // refers to the dialog, so a test resets it before the dialog goes out of scope.
        pWait = std::make_unique<zTimer>(
            20, [&d, strAtOnce, onAnswer = std::move(onAnswer), nTicks = 0]() mutable {
                // Once onAnswer has closed the dialog, further ticks end here and onAnswer is not
                // called again.
                if (!d.IsRunning()) return;
                // 500 ticks of 20 ms make the ten seconds. After them onAnswer runs all the same,
                // so a missing answer shows up as a failed comparison and not as a hanging test.
                if (d.TextTest.GetText() == strAtOnce && ++nTicks <= 500) return;
                onAnswer();
            });
        return strAtOnce;
    }

    TestTempDir temp;
    // Declared before line, which is built with a reference to it; members are constructed in this
    // order and destroyed in reverse.
    PosixLibraryLoader base{TestBinDir(), ""};
    capi::LineLoader line{base, {TestBinDir() + "../lib/rufwacht/"}};
    TcpConnectionProbe probe;
    AnschlussDialogServices services;
    // The last member, so it is destroyed first, before the services and the probe.
    std::unique_ptr<zTimer> pWait;
};

TEST_F(AnschlussDialogTest, OffersTheLinesAndShowsTheStoredOneAndItsState) {
    WriteIni("[Leitung]\nHost=\nPort=1012\nTreiber=callmonitor\n");
    // The selected entry comes from the ini file, but the state text comes from this loader, so
    // the same line has to be chosen in both.
    line.Choose(capi::LineChoice::FromSpec("callmonitor:"));
    std::vector<std::string> aEntries;
    std::vector<int> aEnabled;
    // GetCurSel could report -1 for no selection, so -2 shows that the value was never read.
    int nChosen = -2;
    std::string strTitle, strHost, strPort, strNote, strState, strRun, strPortEmpty;
    // The texts are copied into locals while the dialog is open, because the comparisons come
    // after it has closed.
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        strTitle = d.GetTitle();
        for (int i = 0; i < d.ComboLine.GetCount(); ++i) {
            aEntries.push_back(d.ComboLine.GetString(i));
            aEnabled.push_back(d.ComboLine.IsEntryEnabled(i));
        }
        nChosen = d.ComboLine.GetCurSel();
        strHost = d.EditHost.GetText();
        strPort = d.EditPort.GetText();
        strPortEmpty = d.TextPortEmpty.GetText();
        strNote = d.TextNote.GetText();
        strState = d.TextState.GetText();
        strRun = d.TextRun.GetText();
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    // Without this a dialog that never ran the steps would be compared by the start values of the
    // locals, and the checks for empty strings would pass.
    ASSERT_TRUE(action.bGetan);
    EXPECT_EQ(strTitle, "Anschluss");
    EXPECT_EQ(aEntries, (std::vector<std::string>{"Simulierte Leitung", "Router-Anrufmonitor",
                                                  "CAPI 2.0 (libcapi20)",
                                                  "Anrufe eines anderen Rufwacht (MQTT)",
                                                  "SIP-Telefon (Router oder Telefonanlage)"}));
    EXPECT_EQ(aEnabled, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(nChosen, AnschlussDialog::kCallMonitor);
    EXPECT_EQ(strHost, "");
    EXPECT_EQ(strPort, "1012");
    EXPECT_EQ(strPortEmpty, "(leer: 1012)");
    EXPECT_EQ(strNote, "Dieser Anschluss zeigt Anrufe nur an; abweisen kann er sie nicht.");
    EXPECT_EQ(strState, "Nicht eingerichtet: kein Router angegeben");
    EXPECT_EQ(strRun, "");
    EXPECT_EQ(dlg.IsAccepted(), 0);
    // The whole file is compared, so a cancelled dialog may not even reorder or reformat it.
    EXPECT_EQ(Ini(), "[Leitung]\nHost=\nPort=1012\nTreiber=callmonitor\n");
}

TEST_F(AnschlussDialogTest, OkStoresTheChoiceAndKeepsTheOtherKeys) {
    WriteIni("[Desktop]\nAutostart=1\n");
    std::string strNote, strHostEmpty;
    int bHostEnabled = -1;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        d.ComboLine.SetCurSel(AnschlussDialog::kCapi20);
        // Called directly so that the notes and enabled fields belong to the new entry before they
        // are read.
        d.EntryChosen();
        strNote = d.TextNote.GetText();
        strHostEmpty = d.TextHostEmpty.GetText();
        bHostEnabled = d.EditHost.IsEnabled();
        d.EditPort.SetText("5031");
        d.Command(IDOK);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(action.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(strNote, "");
    EXPECT_EQ(strHostEmpty, "(leer: Karte in diesem PC)");
    EXPECT_EQ(bHostEnabled, 1);
    // For CAPI 2.0 the host is written even when it is empty, hence "Host="; the new section is
    // appended and the existing one stays as it was.
    EXPECT_EQ(Ini(), "[Desktop]\nAutostart=1\n\n[Leitung]\nHost=\nPort=5031\nTreiber=capi20\n");
}

TEST_F(AnschlussDialogTest, TheMqttLineTakesBrokerAndTopic) {
    WriteIni("[MQTT]\nServer=hier\n");
    std::string strNote, strPortEmpty;
    int bTopicEnabled = -1;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        d.ComboLine.SetCurSel(AnschlussDialog::kMqtt);
        d.EntryChosen();
        strNote = d.TextNote.GetText();
        strPortEmpty = d.TextPortEmpty.GetText();
        bTopicEnabled = d.EditTopic.IsEnabled();
        d.EditHost.SetText("broker");
        // Left empty on purpose: the file has no port key, so the expected text below has no
        // "Port=" line.
        d.EditPort.SetText("");
        // Split because "c" is a hexadecimal digit and would be taken into the \xFC escape.
        d.EditTopic.SetText(
            "rufwacht/k\xFC"
            "che");
        d.Command(IDOK);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(action.bGetan);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(strNote, "Dieser Anschluss zeigt Anrufe nur an; abweisen kann er sie nicht.");
    EXPECT_EQ(strPortEmpty, "(leer: 1883)");
    EXPECT_EQ(bTopicEnabled, 1);
    // The single byte FC typed in the dialog arrives in the file as the two UTF-8 bytes C3 BC.
    EXPECT_EQ(Ini(),
              "[MQTT]\nServer=hier\n\n[Leitung]\nHost=broker\nThema=rufwacht/k\xC3\xBC"
              "che\nTreiber=mqtt\n");
}

TEST_F(AnschlussDialogTest, TheSipTelephoneTakesItsFieldsAndHandsThePasswordBack) {
    // Starts with values that differ from the defaults (tcp and 486), so that showing them proves
    // they were read. Domain has no field in the dialog and must survive the save.
    WriteIni(
        "[Leitung]\nTreiber=sip\nHost=fritz.box\nBenutzer=620\nTransport=tcp\n"
        "Abweisen=486\nDomain=fritz.box\n");
    // Goes into the dialog through the pointer and is overwritten by OK; the same variable is
    // checked for both directions.
    std::string strPassword = "alt";
    services.pSipPassword = &strPassword;
    int nChosen = -1, iTransport = -1, iReject = -1, bUserEnabled = -1, bTopicEnabled = -1;
    std::string strUser, strShownPassword, strNote, strPortEmpty;
    std::vector<std::string> aTransports, aRejects;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        nChosen = d.ComboLine.GetCurSel();
        strUser = d.EditUser.GetText();
        strShownPassword = d.EditPassword.GetText();
        iTransport = d.ComboTransport.GetCurSel();
        iReject = d.ComboReject.GetCurSel();
        for (int i = 0; i < d.ComboTransport.GetCount(); ++i)
            aTransports.push_back(d.ComboTransport.GetString(i));
        for (int i = 0; i < d.ComboReject.GetCount(); ++i)
            aRejects.push_back(d.ComboReject.GetString(i));
        bUserEnabled = d.EditUser.IsEnabled();
        bTopicEnabled = d.EditTopic.IsEnabled();
        strNote = d.TextNote.GetText();
        strPortEmpty = d.TextPortEmpty.GetText();
        d.EditHost.SetText("192.168.178.1");
        d.EditPort.SetText("5070");
        d.EditUser.SetText(
            "m\xFC"
            "ller");
        d.EditPassword.SetText("neu geheim");
        // Index 2 is TLS and index 0 is 603, both different from what was stored, so the file must
        // show the two changes.
        d.ComboTransport.SetCurSel(2);
        d.ComboReject.SetCurSel(0);
        d.Command(IDOK);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(action.bGetan);
    EXPECT_EQ(nChosen, AnschlussDialog::kSip);
    EXPECT_EQ(strUser, "620");
    EXPECT_EQ(strShownPassword, "alt");
    EXPECT_EQ(iTransport, 1);
    EXPECT_EQ(iReject, 1);
    EXPECT_EQ(aTransports, (std::vector<std::string>{"UDP", "TCP", "TLS"}));
    EXPECT_EQ(aRejects,
              (std::vector<std::string>{"603 (alle Telefone)", "486 (nur dieses Telefon)"}));
    EXPECT_EQ(bUserEnabled, 1);
    EXPECT_EQ(bTopicEnabled, 0);
    EXPECT_EQ(strNote, "Abweisen mit 603 beendet den Anruf an allen Telefonen der Nummer.");
    EXPECT_EQ(strPortEmpty, "(leer: 5060, mit TLS 5061)");
    EXPECT_EQ(dlg.IsAccepted(), 1);
    // The password only in the answer, never in the file; Domain kept.
    EXPECT_EQ(strPassword, "neu geheim");
    // The comparison of the complete file also proves that no password key was added.
    EXPECT_EQ(Ini(),
              "[Leitung]\nAbweisen=603\nBenutzer=m\xC3\xBCller\nDomain=fritz.box\n"
              "Host=192.168.178.1\nPort=5070\nTransport=tls\nTreiber=sip\n");
}

// A monitor installed without a part: the note names the package that
// brings the missing line; the lines that are there keep their notes.
TEST_F(AnschlussDialogTest, AMissingLineNamesItsPackage) {
    TestTempDir lines;
    std::filesystem::create_directories(lines.Path() / "callmonitor");
    // An empty file is enough to make this line count as installed; the other real lines have no
    // folder here.
    std::ofstream(lines.Path() / "callmonitor" / "CAPI.DLL") << "";
    capi::LineLoader partial{base, {lines.Path().string() + "/"}};
    // The local loader replaces the fixture's; it is declared before the dialog and so outlives
    // it.
    services.pLine = &partial;
    // The simulated line has no file in the folder either, yet no package note is expected for it.
    // For MQTT the main package is named, because its driver comes with that one.
    const std::pair<int, std::string> aCases[] = {
        {AnschlussDialog::kSim, ""},
        {AnschlussDialog::kCallMonitor,
         "Dieser Anschluss zeigt Anrufe nur an; abweisen kann er sie nicht."},
        {AnschlussDialog::kCapi20,
         "Dieser Anschluss fehlt; er kommt mit dem Paket rufwacht-capi20."},
        {AnschlussDialog::kMqtt, "Dieser Anschluss fehlt; er kommt mit dem Paket rufwacht."},
        {AnschlussDialog::kSip, "Dieser Anschluss fehlt; er kommt mit dem Paket rufwacht-sip."},
    };
    std::vector<std::string> aNotes;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        for (const auto& c : aCases) {
            d.ComboLine.SetCurSel(c.first);
            d.EntryChosen();
            aNotes.push_back(d.TextNote.GetText());
        }
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(action.bGetan);
    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(aNotes.size(), std::size(aCases));
    for (size_t i = 0; i < aNotes.size(); ++i) EXPECT_EQ(aNotes[i], aCases[i].second) << i;
}

TEST_F(AnschlussDialogTest, AWrongPortIsRefusedAndNothingStored) {
    WriteIni("[Leitung]\nTreiber=sim\n");
    std::string strPrinted;
    int bStillOpen = 0;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        d.ComboLine.SetCurSel(AnschlussDialog::kCallMonitor);
        d.EntryChosen();
        d.EditHost.SetText("127.0.0.1");
        // Five digits, so it passes the length and digit checks and is refused by the range alone.
        d.EditPort.SetText("70000");
        // The message is captured as printed output while OK is handled. OnOk returns 0, so the
        // dialog is still there and has to be closed by the cancel that follows.
        strPrinted = Gedruckt([&] { d.Command(IDOK); });
        bStillOpen = d.IsRunning();
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    ASSERT_TRUE(action.bGetan);
    // The message is written with the Windows-1252 byte DF and is looked for here as UTF-8, C3 9F.
    EXPECT_NE(strPrinted.find("Der Port mu\xC3\x9F eine Zahl von 1 bis 65535 sein"),
              std::string::npos)
        << strPrinted;
    EXPECT_EQ(bStillOpen, 1);
    EXPECT_EQ(dlg.IsAccepted(), 0);
    EXPECT_EQ(Ini(), "[Leitung]\nTreiber=sim\n");
}

TEST_F(AnschlussDialogTest, TheRunsLineFromTheEnvironmentIsNamed) {
    // Only the text about this run depends on it; the dialog does not connect to the address.
    services.strRunSpec = "callmonitor:127.0.0.1:1";
    std::string strRun;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        strRun = d.TextRun.GetText();
        d.Command(IDCANCEL);
    });
    AnschlussDialog dlg(nullptr, services);
    EXPECT_EQ(strRun,
              "F\xFCr diesen Lauf gilt RUFWACHT_LINE=callmonitor:127.0.0.1:1; was Sie hier "
              "speichern, gilt erst ohne diese Angabe.");
}

TEST_F(AnschlussDialogTest, TheConnectionTestAnswersWhileTheDialogRuns) {
    LoopbackPort open(true);
    LoopbackPort closed(false);
    struct Case {
        // Refers to the port string of one of the two sockets above, which live until the end of
        // the test.
        const std::string& strPort;
        std::string strAnswer;
    };
    const Case aCases[] = {
        {open.strPort, "Verbindung zu 127.0.0.1:" + open.strPort + " hergestellt"},
        {closed.strPort,
         "Keine Verbindung zu 127.0.0.1:" + closed.strPort + " (Verbindung abgelehnt)"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strPort);
        std::string strAtOnce, strAnswer;
        BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
            d.ComboLine.SetCurSel(AnschlussDialog::kCallMonitor);
            d.EntryChosen();
            d.EditHost.SetText("127.0.0.1");
            d.EditPort.SetText(c.strPort.c_str());
            // Returns right after the click, so the dialog's event loop can go on; the answer is
            // collected later from the timer, and only then is the dialog closed.
            strAtOnce = ClickTestThen(d, [&] {
                strAnswer = d.TextTest.GetText();
                d.Command(IDCANCEL);
            });
        });
        AnschlussDialog dlg(nullptr, services);
        // The timer still refers to the dialog, which ends with this pass of the loop.
        pWait.reset();
        EXPECT_EQ(strAtOnce, "Verbindung zu 127.0.0.1:" + c.strPort + " wird getestet ...");
        // If the test ran into the ten seconds, strAnswer would equal strAtOnce and fail here.
        EXPECT_EQ(strAnswer, c.strAnswer);
    }
}

TEST_F(AnschlussDialogTest, TheSipTelephonesTestRegistersOnceAtARealRegistrar) {
    sip_test::TestRegistrar reg;
    ASSERT_TRUE(reg.bReady());
    // The SIP test goes through the line's driver instead of a plain TCP connection, so it needs a
    // probe of its own that knows where the drivers are.
    capi::LineProbe lineProbe(base, {TestBinDir() + "../lib/rufwacht/"});
    services.pLineProbe = &lineProbe;
    const std::string strPort = std::to_string(reg.Port());
    struct Case {
        const char* pszPassword;
        // The same registrar and user in both cases, so the password alone decides between the two
        // answers.
        std::string strAnswer;
    } aCases[] = {
        {"geheim", "Angemeldet bei 127.0.0.1 als rufwacht"},
        {"falsch", "Anmeldung bei 127.0.0.1 abgelehnt (falsches Passwort?)"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszPassword);
        std::string strAtOnce, strAnswer;
        BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
            d.ComboLine.SetCurSel(AnschlussDialog::kSip);
            d.EntryChosen();
            d.EditHost.SetText("127.0.0.1");
            d.EditPort.SetText(strPort.c_str());
            d.EditUser.SetText("rufwacht");
            d.EditPassword.SetText(c.pszPassword);
            strAtOnce = ClickTestThen(d, [&] {
                strAnswer = d.TextTest.GetText();
                d.Command(IDCANCEL);
            });
        });
        AnschlussDialog dlg(nullptr, services);
        pWait.reset();
        EXPECT_EQ(strAtOnce, "Anmeldung bei 127.0.0.1 wird getestet ...");
        EXPECT_EQ(strAnswer, c.strAnswer);
        // Abbruch: nothing stored.
        EXPECT_EQ(Ini(), "");
    }
}

TEST_F(AnschlussDialogTest, SwitchingTheLineForgetsTheLastTestsAnswer) {
    LoopbackPort open(true);
    // The two "?" make sure that an empty text found later was read from the dialog and is not
    // just the start value.
    std::string strAnswer, strAfterSwitch = "?", strAfterReturn = "?";
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        d.ComboLine.SetCurSel(AnschlussDialog::kCallMonitor);
        d.EntryChosen();
        d.EditHost.SetText("127.0.0.1");
        d.EditPort.SetText(open.strPort.c_str());
        ClickTestThen(d, [&] {
            strAnswer = d.TextTest.GetText();
            // Runs inside the answer callback, so the switch happens when a finished answer is
            // known to be on display.
            d.ComboLine.SetCurSel(AnschlussDialog::kCapi20);
            d.EntryChosen();
            strAfterSwitch = d.TextTest.GetText();
            // Coming back to the tested line counts as another switch, so the old answer must not
            // reappear.
            d.ComboLine.SetCurSel(AnschlussDialog::kCallMonitor);
            d.EntryChosen();
            strAfterReturn = d.TextTest.GetText();
            d.Command(IDCANCEL);
        });
    });
    AnschlussDialog dlg(nullptr, services);
    pWait.reset();
    EXPECT_EQ(strAnswer, "Verbindung zu 127.0.0.1:" + open.strPort + " hergestellt");
    EXPECT_EQ(strAfterSwitch, "");
    EXPECT_EQ(strAfterReturn, "");
}

TEST_F(AnschlussDialogTest, ALineSetUpElsewhereStaysChosenOnOk) {
    // The file names only the driver, the way a line set up by hand may look, with no host, port
    // or topic.
    WriteIni("[Leitung]\nTreiber=mqtt\n");
    int nChosen = -2;
    BeimOeffnen<AnschlussDialog> action([&](AnschlussDialog& d) {
        nChosen = d.ComboLine.GetCurSel();
        d.Command(IDOK);
    });
    AnschlussDialog dlg(nullptr, services);
    EXPECT_EQ(nChosen, AnschlussDialog::kMqtt);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    // OK without any change gives the same file: the three empty fields have no keys in it and so
    // none are written.
    EXPECT_EQ(Ini(), "[Leitung]\nTreiber=mqtt\n");
}

}  // namespace
