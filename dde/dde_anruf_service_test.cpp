// SPDX-License-Identifier: GPL-3.0-or-later
// The DDE service as a client meets it through the kit: request, hot link,
// poke and execute with both settings, and the debug texts.
#include "dde/dde_anruf_service.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dde/dde_anruf_advise_link.h"
#include "monitor/monitor_einstellungen.h"
#include "platform/api/zdde_server.h"
#include "testing/fake_dde_transport.h"
#include "testing/fake_message_box.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/test_call.h"
#include "testing/test_verzeichnis.h"

namespace {

// Plays a DDE client against the service through a fake transport, with fake message box and
// window recording what the service does to them. Each test calls Aufbauen, which builds server
// and service, and then talks to the transport's sink or publishes a call directly. What the
// constructors read, such as the bus flag, has to be set before Aufbauen; the two DDE flags may
// change later. The constant stands for a clipboard format other than CF_TEXT, which the service
// must refuse.
constexpr uint16_t CF_ANDERS = 0xC001;

std::vector<uint8_t> Bytes(const std::string& str) {
    return std::vector<uint8_t>(str.begin(), str.end());
}

std::string Text(const std::vector<uint8_t>& a) {
    return std::string(a.begin(), a.end());
}

class DDEServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The call texts are program-wide and outlive the fixture; left alone, a call from one
        // test would answer the first request of the next.
        szDDERufNr[0] = '\0';
        szDDEName[0] = '\0';
    }

    // Kept apart from SetUp so that a test can first change the transport or settings and choose
    // the debug mode.
    void Aufbauen(bool bDebug) {
        pServer = std::make_unique<zDDEServer>(&transport, settings.szDDEServer);
        // The window is handed over as a function that reads pFenster at each call, not as a fixed
        // pointer.
        pService = std::make_unique<DDEAnrufService>(
            pServer.get(), settings.szDDETopic, settings, [this] { return pFenster; }, box, bDebug);
    }
    // Dereferences the sink, so it may be used only after Aufbauen has connected the server to the
    // transport.
    DdeTransportSink& Client() { return *transport.pServiceSink; }
    // The text returned still holds its terminating NUL, which is why the expected values append
    // one.
    std::string Anfrage(uint32_t dw, const char* szItem) {
        std::vector<uint8_t> a;
        EXPECT_EQ(Client().DdeRequest(dw, szItem, CF_TEXT, a), 1);
        return Text(a);
    }
    // Hands over the messages and empties the box, so each call sees only what was shown since the
    // one before. Caption, style and missing owner are checked here for every message.
    std::vector<std::string> Meldungen() {
        std::vector<std::string> a;
        for (const auto& s : box.aShown) {
            EXPECT_EQ(s.strCaption, "Rufwacht: Debug-Meldung");
            EXPECT_EQ(s.wStyle, MB_OK);
            EXPECT_EQ(s.hWndOwner, nullptr);
            a.push_back(s.strText);
        }
        box.aShown.clear();
        return a;
    }

    FakeScreenMetrics screen;
    FakeMessageBox box;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, box};
    FakeDdeTransport transport;
    FakeMonitorWindow fenster;
    MonitorWindow* pFenster = &fenster;
    // Declared after the fakes and before the service: members are destroyed in reverse, so the
    // service goes first, then the server, while what they refer to still exists.
    std::unique_ptr<zDDEServer> pServer;
    std::unique_ptr<DDEAnrufService> pService;
};

TEST_F(DDEServiceTest, RequestBeforeTheFirstCallIsEmpty) {
    Aufbauen(false);
    EXPECT_EQ(transport.strService, "Rufwacht");
    // An unknown topic gives conversation 0; the next connect succeeds in capitals, so topics
    // match without regard to case.
    EXPECT_EQ(Client().DdeConnect("Thema"), 0u);
    uint32_t dw = Client().DdeConnect("RUFNUMMER");
    ASSERT_NE(dw, 0u);
    // No call yet is still a valid answer of one NUL byte, not a refusal.
    EXPECT_EQ(Anfrage(dw, "RufNrName"), std::string(1, '\0'));
    pService->AnrufBekanntgeben(TestCall("04411234", "Meier"));  // no hot link: texts emptied
    EXPECT_EQ(Anfrage(dw, "RufNrName"), std::string(1, '\0'));
    std::vector<uint8_t> a;
    EXPECT_EQ(Client().DdeRequest(dw, "RufNrName", CF_ANDERS, a), 0);
    // The service overrides no execute handler, so the command comes back as not processed.
    EXPECT_EQ(Client().DdeExecute(dw, Bytes("[x]")), DDE_FNOTPROCESSED);
}

TEST_F(DDEServiceTest, HotLinkWithBothSettings) {
    // The last three fields are the text expected on the hot link, for a request of RufNrName and
    // for a request of any other item.
    struct Fall {
        uint16_t bAdviseName, bGerufeneEAZ;
        const char *szName, *szEAZ, *szAdvise, *szAnfrage, *szAnfrageAnders;
    };
    // bAdviseName changes only the hot link's text, as rows one and two show. bGerufeneEAZ changes
    // the number itself, so "->5" turns up in all three answers; with an empty EAZ it has no
    // effect. In the last row the '<' drops the name everywhere.
    const Fall aFaelle[] = {
        {0, 0, "Meier", "5", "04411234", "04411234|Meier", "04411234"},
        {1, 0, "Meier", "5", "04411234|Meier", "04411234|Meier", "04411234"},
        {1, 1, "Meier", "5", "04411234->5|Meier", "04411234->5|Meier", "04411234->5"},
        {0, 1, "Meier", "", "04411234", "04411234|Meier", "04411234"},
        {1, 1, "<Anrufer unbekannt>", "5", "04411234->5", "04411234->5", "04411234->5"},
    };
    Aufbauen(false);
    uint32_t dw = Client().DdeConnect("Rufnummer");
    // AdviseStart does not look at the item, so a link on any name is taken and its data is sent
    // under that name.
    ASSERT_EQ(Client().DdeAdviseStart(dw, "irgendwas", CF_TEXT), 1);
    for (const Fall& f : aFaelle) {
        // Changed with service and link already in place: both must read the settings anew for
        // each call.
        settings.bDDEAdviseName = f.bAdviseName;
        settings.bDDEGerufeneEAZ = f.bGerufeneEAZ;
        // Emptied before each call, so the size of one below proves a single send per publishing.
        transport.aAdvised.clear();
        pService->AnrufBekanntgeben(TestCall("04411234", f.szName, f.szEAZ));
        ASSERT_EQ(transport.aAdvised.size(), 1u);
        EXPECT_EQ(transport.aAdvised[0].dwConversation, dw);
        EXPECT_EQ(transport.aAdvised[0].strItem, "irgendwas");
        EXPECT_EQ(transport.aAdvised[0].wFormat, CF_TEXT);
        EXPECT_EQ(Text(transport.aAdvised[0].aData), f.szAdvise + std::string(1, '\0'));
        EXPECT_EQ(Anfrage(dw, "rufnrname"), f.szAnfrage + std::string(1, '\0'));
        EXPECT_EQ(Anfrage(dw, "Anderes"), f.szAnfrageAnders + std::string(1, '\0'));
    }
}

TEST_F(DDEServiceTest, OnlyOneHotLinkAtATime) {
    Aufbauen(false);
    uint32_t dw1 = Client().DdeConnect("Rufnummer");
    uint32_t dw2 = Client().DdeConnect("Rufnummer");
    // A refused format must leave no link behind, or the valid start that follows would be turned
    // away.
    EXPECT_EQ(Client().DdeAdviseStart(dw1, "RufNrName", CF_ANDERS), 0);
    EXPECT_EQ(pService->pAdviseLink, nullptr);
    EXPECT_EQ(Client().DdeAdviseStart(dw1, "RufNrName", CF_TEXT), 1);
    EXPECT_NE(pService->pAdviseLink, nullptr);
    // The limit holds for the whole service: neither another conversation nor another item on the
    // same one gets a second link.
    EXPECT_EQ(Client().DdeAdviseStart(dw2, "RufNrName", CF_TEXT), 0);
    EXPECT_EQ(Client().DdeAdviseStart(dw1, "Anderes", CF_TEXT), 0);
    EXPECT_EQ(Client().DdeAdviseStop(dw1, "RUFNRNAME"), 1);
    EXPECT_EQ(pService->pAdviseLink, nullptr);
    EXPECT_EQ(Client().DdeAdviseStart(dw2, "RufNrName", CF_TEXT), 1);
    Client().DdeDisconnect(dw2);  // a client that leaves ends its hot link
    EXPECT_EQ(pService->pAdviseLink, nullptr);
    // Works only if the disconnect has cleared the service's pointer as an explicit stop does.
    EXPECT_EQ(Client().DdeAdviseStart(dw1, "RufNrName", CF_TEXT), 1);
}

TEST_F(DDEServiceTest, PokeSetsTheName) {
    Aufbauen(false);
    uint32_t dw = Client().DdeConnect("Rufnummer");
    // With this entry present the first poke replaces a name and the second adds a number, hence
    // the count of two.
    settings.aVerzeichnis.SetzeName("0441123", "Alt");
    // This poke ends in a NUL and the next one does not; both are taken.
    EXPECT_EQ(
        Client().DdePoke(dw, "rufnrname", CF_TEXT, Bytes("0441123|Meier" + std::string(1, '\0'))),
        DDE_FACK);
    EXPECT_EQ(Client().DdePoke(dw, "RufNrName", CF_TEXT, Bytes("089|M\xFCller")), DDE_FACK);
    ASSERT_EQ(settings.aVerzeichnis.GetCount(), 2u);
    EXPECT_STREQ(settings.aVerzeichnis.Eintrag(0)->szName, "Meier");
    EXPECT_STREQ(settings.aVerzeichnis.Eintrag(1)->szNummer, "089");
    EXPECT_STREQ(settings.aVerzeichnis.Eintrag(1)->szName, "M\xFCller");
    EXPECT_EQ(fenster.aKommandos, (std::vector<uint16_t>{7799, 7799}));

    // Each row fails for one reason. In the fifth, 127 digits use up the reading limit, so the '|'
    // at index 127 is not seen. The last two pass the checks for '|' and control bytes and are
    // stopped by IstSpeicherbar.
    const struct {
        const char* szItem;
        uint16_t wFormat;
        std::string strDaten;
    } aAbgelehnt[] = {
        {"RufNrName", CF_TEXT, "0441123"},                                // no '|'
        {"RufNrName", CF_ANDERS, "0441123|Schulz"},                       // another format
        {"Anderes", CF_TEXT, "0441123|Schulz"},                           // another item
        {"RufNrName", CF_TEXT, std::string(1, '\0') + "0441123|Schulz"},  // text ends at once
        {"RufNrName", CF_TEXT, std::string(127, '1') + "|Schulz"},        // the '|' lies past 127
        {"RufNrName", CF_TEXT, "$0 Boese|Schulz"},  // would read back as a setting line
        {"RufNrName", CF_TEXT, "# 1 1|Schulz"},     // or as the header
    };
    for (const auto& f : aAbgelehnt)
        EXPECT_EQ(Client().DdePoke(dw, f.szItem, f.wFormat, Bytes(f.strDaten)), DDE_FNOTPROCESSED)
            << f.strDaten;
    // A refused poke returns before the directory and the window are touched, so both counts stay
    // as they were.
    EXPECT_EQ(settings.aVerzeichnis.GetCount(), 2u);
    EXPECT_EQ(fenster.aKommandos.size(), 2u);
}

// One of the strings below is written as two literals because the hex escape would otherwise
// swallow the digits 41 that follow it.
TEST_F(DDEServiceTest, PokeCannotBreakTheFile) {
    Aufbauen(false);
    uint32_t dw = Client().DdeConnect("Rufnummer");
    // A second '|' or a control byte anywhere would split or colour a line
    // of the file, the list, the log or the terminal: not acknowledged.
    const std::string aAbgelehnt[] = {
        "0441123|Meier|7|1",
        "0441123|Mei\r\n$0 Boese",
        "0441123|Meier\n",
        "0441123|\x1B[31mRot",
        "0441123|Mei\ter",
        "0441123|Meier\x7F",
        "0441\r\n$0 Boese|Meier",
        "04\x1B"
        "41|Meier",
    };
    for (const std::string& str : aAbgelehnt)
        EXPECT_EQ(Client().DdePoke(dw, "RufNrName", CF_TEXT, Bytes(str)), DDE_FNOTPROCESSED) << str;
    EXPECT_EQ(settings.aVerzeichnis.GetCount(), 0u);
    EXPECT_TRUE(fenster.aKommandos.empty());

    // Too long fields are cut to their size; a byte of Windows-1252 above
    // the control bytes is a character.
    EXPECT_EQ(Client().DdePoke(dw, "RufNrName", CF_TEXT,
                               Bytes(std::string(60, '2') + "|" + std::string(60, 'N'))),
              DDE_FACK);
    EXPECT_EQ(Client().DdePoke(dw, "RufNrName", CF_TEXT, Bytes("0441|Ma\x80\xA0tre")), DDE_FACK);
    ASSERT_EQ(settings.aVerzeichnis.GetCount(), 2u);
    // The poke is 60 + 1 + 60 = 121 bytes, under the reading limit of 127, so the cuts to 21 and
    // 26 come from the field sizes.
    EXPECT_EQ(std::string(settings.aVerzeichnis.Eintrag(0)->szNummer), std::string(21, '2'));
    EXPECT_EQ(std::string(settings.aVerzeichnis.Eintrag(0)->szName), std::string(26, 'N'));
    // Compares everything from the "$7 " line to the end of the file text, so an extra or split
    // line would show.
    EXPECT_EQ(settings.DateiText().substr(settings.DateiText().find("\r\n$7 ")),
              "\r\n$7 9\r\n" + std::string(21, '2') + "|" + std::string(26, 'N') +
                  "|0|0\r\n0441|Ma\x80\xA0tre|0|0\r\n");
}

TEST_F(DDEServiceTest, DebugMessages) {
    settings.bDDEAdviseName = 1;
    Aufbauen(true);
    uint32_t dw = Client().DdeConnect("Rufnummer");
    // The confirmation is a step of its own; the connect above shows no message.
    Client().DdeConnectConfirm(dw);
    EXPECT_EQ(Meldungen(), std::vector<std::string>{
                               "DDE-Verbindung zu Server|Topic Rufwacht|Rufnummer hergestellt!"});
    std::vector<uint8_t> a;
    Client().DdeRequest(dw, "x", CF_ANDERS, a);
    Client().DdeAdviseStart(dw, "x", CF_ANDERS);
    Client().DdeAdviseStart(dw, "RufNrName", CF_TEXT);
    EXPECT_EQ(Meldungen(), (std::vector<std::string>{"DDE-Request: falsches Datenformat ",
                                                     "DDE-AdviseStart: falsches Datenformat ",
                                                     "DDE-AdviseLink wurde erzeugt"}));
    pService->AnrufBekanntgeben(TestCall("04411234", "Meier"));
    // The answer carries the name too, but the debug text gives only the number. The link's
    // message comes first because it is shown during the publishing.
    Anfrage(dw, "RufNrName");
    EXPECT_EQ(Meldungen(),
              (std::vector<std::string>{"DDE-Advise: neue RufNr schicken",
                                        "DDE-Request: Antwort auf Topic Rufnummer: 04411234"}));
    Client().DdePoke(dw, "RufNrName", CF_TEXT, Bytes("0441123|Meier"));
    // The refused poke returns early and leaves no message, so only the first one is in the list
    // below.
    Client().DdePoke(dw, "Anderes", CF_TEXT, Bytes("0441123|Meier"));
    // The expected order shows that the link is destroyed before the service hears of the stop.
    Client().DdeAdviseStop(dw, "RufNrName");
    EXPECT_EQ(Meldungen(), (std::vector<std::string>{"DDE-Poke: RufNr: 0441123, Name: Meier",
                                                     "DDE-AdviseLink delete", "DDE-AdviseStop"}));
    Client().DdeAdviseStart(dw, "RufNrName", CF_TEXT);
    Meldungen();
    // The service's own members are gone when the base class destroys the link, so the link must
    // report through its own reference. No AdviseStop message follows.
    pService.reset();  // the topic server destroys its remaining link
    EXPECT_EQ(Meldungen(), std::vector<std::string>{"DDE-AdviseLink delete"});
}

TEST_F(DDEServiceTest, WithoutBusNoService) {
    // Set before Aufbauen, as the server finds out about the bus while it is built.
    transport.bBusAvailable = 0;
    Aufbauen(false);
    EXPECT_EQ(pServer->bValid, 0);
    // With no client there can be no hot link, so publishing must simply empty the texts again.
    pService->AnrufBekanntgeben(TestCall("04411234", "Meier"));
    EXPECT_EQ(szDDERufNr[0], '\0');
}

}  // namespace
