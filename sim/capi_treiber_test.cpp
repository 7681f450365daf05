// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated line through the real drivers: registration and queues,
// listen masks, offers, refusal with busy, unanswered calls, the self-call
// with B-channel data and the network's date, faults, malformed messages,
// vanished clients, a restarted exchange, the CAPI 2.0 layouts and the wire
// log.
#include <atomic>
#include <ctime>
#include <fstream>
#include <sstream>

#include "testing/test_leitung.h"

namespace sim_test {
namespace {

// Answers an indication with its response carrying the same number.
void Antworte(Anwendung& app, const Nachricht& n, uint8_t cExtra = 0xFF) {
    // Subcommand 0x03 marks a response. It has to repeat the indication's number and its first
    // parameter word, the PLCI or NCCI, which is how the line matches the two.
    Baue b(app.wId, n.Cmd(), 0x03, n.Nr());
    b.W(n.W(0));
    // 0xFF stands for "no extra byte", so a response whose extra byte is really 0xFF cannot be
    // built with this helper. The extra byte is the reject value when a CONNECT IND is answered.
    if (cExtra != 0xFF) b.B(cExtra);
    EXPECT_EQ(app.Put(b.Msg()), 0);
}

// The next message that is not an INFO IND; those are answered and kept.
Nachricht UeberInfos(Anwendung& app, std::vector<Nachricht>* pInfos = nullptr, int nMs = 3000) {
    // Each pass waits up to nMs again, so a run of INFO INDs can stretch the total wait beyond
    // nMs.
    for (;;) {
        Nachricht n = app.Naechste(nMs);
        // A wait that ran out is returned as well, as a message with bDa() false; the loop would
        // otherwise go on without end when nothing arrives.
        if (!n.bDa() || n.Cmd() != 0x07 || n.Sub() != 0x02) return n;
        Antworte(app, n);
        if (pInfos) pInfos->push_back(n);
    }
}

// Offset 13 is the 8-byte header, the PLCI word, the info number word and the length byte B(4).
// For "07.05.95-14:23" that byte is 14 and the element fills bytes 13 to 26. The message must
// really be an INFO IND, since nothing here checks it.
std::string Element(const Nachricht& n) {  // INFO IND: the element's bytes
    return std::string(n.a.begin() + 13, n.a.begin() + 13 + n.B(4));
}

TEST_F(LeitungTest, IdsBelongToTheLineAndAreReusedOnlyAfterRelease) {
    // The first free number is given out: 1 and 2 here, and 1 again for c once it has been
    // released, while 2 stays taken.
    Anwendung a(3, 1, 2, 130), b(3, 1, 2, 130);
    EXPECT_EQ(a.wId, 1);
    EXPECT_EQ(b.wId, 2);
    EXPECT_EQ(Capi11().AddressMode(), 0);
    EXPECT_EQ(Capi11().Release(7), 0x1002);  // nobody holds it: harmless
    EXPECT_EQ(Capi11().Release(0), 0x1002);
    EXPECT_EQ(Capi11().Release(a.wId), 0);
    Nachricht n;
    EXPECT_EQ(a.Get(n), 0x1002);
    // Number 1 is about to go to c. Left in place, a later use of a would act on c's registration.
    a.wId = 0;
    Anwendung c(3, 1, 2, 130);
    EXPECT_EQ(c.wId, 1);
    EXPECT_EQ(b.Listen(1, 2), 0);  // the other registration is untouched
}

// Application ids belong to the line and not to a process, so this process may release an id that
// another one registered.
TEST_F(LeitungTest, ReleaseFreesAnIdThatAnotherProcessHolds) {
    TestProcess halter({"sim_test_anwendung", "0"});
    // The helper prints the id it was given. Reading that line also makes the test wait until the
    // registration exists; releasing earlier would find nothing.
    ASSERT_EQ(halter.Zeile(), "1");
    EXPECT_EQ(Capi11().Release(1), 0);
    Anwendung a(3, 1, 2, 130);
    EXPECT_EQ(a.wId, 1);  // free again, and not the old holder's any more
    // The old holder's next GET_MESSAGE answers 0x1002, on which it ends.
    EXPECT_TRUE(halter.EndetBinnen(3000));
    EXPECT_EQ(a.Listen(1, 2), 0);
}

TEST_F(LeitungTest, RegistrationNeedsALowBufferThatHoldsTheMessages) {
    std::vector<uint8_t> aHoch(800);
    // Buffer addresses travel as 32 bits, so a buffer above 4 GB must be refused. The heap usually
    // lies up there in a 64-bit process, but not by any guarantee, hence the check before the
    // expectation.
    if (reinterpret_cast<uintptr_t>(aHoch.data()) > 0xFFFFFFFFu) {
        EXPECT_EQ(Capi11().Register(aHoch.data(), 3, 1, 2, 130), 0);
    }
    // 800 bytes are just what the parameters ask for: 3 messages of 180 bytes make 540, and 1
    // connection with 2 blocks of 130 bytes makes 260. With a fitting low buffer, the refusals
    // below come from the null pointer and the counts alone.
    LowBuffer low(800);
    EXPECT_EQ(Capi11().Register(nullptr, 3, 1, 2, 130), 0);
    EXPECT_EQ(Capi11().Register(low.p(), 0, 1, 2, 130), 0);
    // 400 messages of 180 bytes overflow the 16-bit size: refused.
    EXPECT_EQ(Capi11().Register(low.p(), 400, 1, 2, 130), 0);
}

TEST_F(LeitungTest, RegisterZeroFaultRefusesTheNextRegistrations) {
    // The count 2 covers two registrations. Both return 0 and use up no number, so the third call
    // succeeds and still gets id 1.
    ASSERT_EQ(RunTestProgram({"isdnsim", "fault", "register-zero", "2"}).nStatus, 0);
    LowBuffer low(800);
    EXPECT_EQ(Capi11().Register(low.p(), 3, 1, 2, 130), 0);
    EXPECT_EQ(Capi11().Register(low.p(), 3, 1, 2, 130), 0);
    uint16_t w = Capi11().Register(low.p(), 3, 1, 2, 130);
    EXPECT_EQ(w, 1);
    // This id was taken directly and not through an Anwendung, so the test has to give it back
    // itself.
    Capi11().Release(w);
}

TEST_F(LeitungTest, WithoutExchangeNoDriverAndARestartedOneIsFoundAgain) {
    Anwendung a(3, 1, 2, 130);
    ASSERT_NE(a.wId, 0);
    StoppeAmt();
    EXPECT_EQ(Capi11().Installed(), 0);
    LowBuffer low(800);
    EXPECT_EQ(Capi11().Register(low.p(), 3, 1, 2, 130), 0);
    Nachricht n;
    // With the exchange gone, a registered id gets the same 0x1002 as an unknown one, not the
    // 0x1006 of an empty queue.
    EXPECT_EQ(a.Get(n), 0x1002);
    StarteAmt({});
    EXPECT_EQ(Capi11().Installed(), 1);
    EXPECT_EQ(a.Get(n), 0x1002);  // the new exchange never knew it
    // The dead id is dropped before b registers, because the new exchange counts from 1 again and
    // b receives the same number.
    a.wId = 0;
    Anwendung b(3, 1, 2, 130);
    EXPECT_EQ(b.wId, 1);
}

// Room for the confirmation is claimed when the request is put. With a queue of 3, the requests
// numbered 0 to 2 pass and the fourth gets 0x1005. The confirmations then come out in the order of
// the requests, and 0x1006 tells that the queue is empty.
TEST_F(LeitungTest, QueueHoldsWhatTheRegistrationAskedFor) {
    Anwendung a(3, 1, 2, 130);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.Put(Baue(a.wId, 0x05, 0, i).B(0).D(0).W(1).W(2).Msg()), 0);
    // A fourth request would find no room for its confirmation.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x05, 0, 3).B(0).D(0).W(1).W(2).Msg()), 0x1005);
    Nachricht n;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(a.Get(n), 0);
        EXPECT_EQ(n.Nr(), i);
    }
    EXPECT_EQ(a.Get(n), 0x1006);
}

TEST_F(LeitungTest, AnIndicationBeyondTheQueueIsLostAndReported) {
    // A queue of one message: the first CONNECT IND fills it and the second finds no room.
    Anwendung a(1, 1, 2, 130);
    ASSERT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);
    auto r1 = Anruf({"111", "--ring", "2"});
    auto r2 = Anruf({"222", "--ring", "2"});
    Schlafe(800);  // the second offer has waited longer than the hold time
    // The loss is reported first; what the queue held follows.
    Nachricht n;
    EXPECT_EQ(a.Get(n), 0x1007);
    ASSERT_EQ(a.Get(n), 0);
    EXPECT_EQ(n.Cmd(), 0x02);
    // The loss is reported a single time; after the held message the queue is simply empty.
    EXPECT_EQ(a.Get(n), 0x1006);
}

TEST_F(LeitungTest, OffersFollowTheEazAndSiMasks) {
    // Bit n of wEAZ admits calls for EAZ digit n, and bit n of wSI admits service n. Bit 0 of wEAZ
    // stands for calls that carry no EAZ digit. An offer needs both masks to match.
    struct Fall {
        uint16_t wEAZ, wSI;
        const char* pszEAZ;  // "" = the call carries no EAZ digit
        const char* pszSI;
        bool bAngeboten;
    };
    // Rows that share their masks differ in one call property, so a wrong result points at one
    // mask. For example 0x0008 is bit 3 and admits EAZ 3, 0x0080 is bit 7 and admits SI 7; the
    // same EAZ with SI 1 finds no bit and is not offered.
    const Fall aFaelle[] = {
        {0x0002, 0x0002, "1", "1", true}, {0x0002, 0x0002, "2", "1", false},
        {0x0001, 0x0002, "", "1", true},  {0x0002, 0x0002, "", "1", false},
        {0x0008, 0x0080, "3", "7", true}, {0x0008, 0x0080, "3", "1", false},
        {0xFFFF, 0x0020, "9", "5", true},
    };
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(std::string("eaz ") + f.pszEAZ + " si " + f.pszSI);
        // A new registration for each row, so that neither a listen mask nor a leftover message of
        // the row before can affect the result.
        Anwendung a(3, 1, 2, 130);
        ASSERT_EQ(a.Listen(f.wEAZ, f.wSI), 0);
        std::vector<std::string> aArgs = {"0891", "--si", f.pszSI, "--ring", "0.2"};
        if (*f.pszEAZ) aArgs.insert(aArgs.end(), {"--eaz", f.pszEAZ});
        auto r = Anruf(aArgs);
        // Reading the caller's result waits until the call is over. An offer has been queued by
        // then, which is why the 100 ms of the next wait are enough, even for the rows that expect
        // nothing.
        EXPECT_EQ(r->Zeile(), f.bAngeboten ? "unanswered" : "no-listener");
        Nachricht n = a.Naechste(100);
        EXPECT_EQ(n.bDa(), f.bAngeboten);
        if (n.bDa()) {
            EXPECT_EQ(n.Cmd(), 0x02);
            // The EAZ arrives as an ASCII character, so digit 3 is 0x33 and not 3. Zero means the
            // call carried none.
            EXPECT_EQ(n.B(5), *f.pszEAZ ? uint8_t(*f.pszEAZ) : 0);
        }
    }
}

TEST_F(LeitungTest, ConnectIndCarriesTheCallersBytesAsGiven) {
    Anwendung a(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);
    struct Fall {
        std::vector<std::string> aArgs;
        std::vector<uint8_t> aErwartet;  // from the controller byte on
    };
    // The bytes are controller, SI, additional SI, EAZ and then the number with its length in
    // front. The length counts the type byte too: "1234" gives 5, the ten characters of the third
    // number give 11. An empty number is a bare 0 without a type byte.
    const Fall aFaelle[] = {
        {{"1234", "--eaz", "3", "--asi", "1"}, {0, 1, 1, '3', 5, 0x21, '1', '2', '3', '4'}},
        {{"", "--si", "7"}, {0, 7, 0, 0, 0}},
        {{"+49;$(rm)\x01", "--type", "0x11"},
         {0, 1, 0, 0, 11, 0x11, '+', '4', '9', ';', '$', '(', 'r', 'm', ')', 0x01}},
    };
    for (const Fall& f : aFaelle) {
        auto aArgs = f.aArgs;
        aArgs.insert(aArgs.end(), {"--ring", "0.1"});
        auto r = Anruf(aArgs);
        Nachricht n = a.Erwarte(0x02, 0x02);
        ASSERT_TRUE(n.bDa());
        // Comparison starts at byte 10, behind the 8-byte header and the PLCI word, because the
        // PLCI is chosen by the line and cannot be predicted here.
        EXPECT_EQ(std::vector<uint8_t>(n.a.begin() + 10, n.a.end()), f.aErwartet);
        EXPECT_EQ(n.a.size(), 10 + f.aErwartet.size());
        EXPECT_EQ(r->Zeile(), "unanswered");
        // The end of the call is fetched and answered so that the next round starts with its own
        // CONNECT IND and the queue of 3 does not fill up.
        n = a.Erwarte(0x04, 0x02);
        Antworte(a, n);
    }
}

TEST_F(LeitungTest, ARefusalEndsTheCallForEveryoneWithBusy) {
    Anwendung a(3, 1, 2, 130), b(3, 1, 2, 130), c(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0x0002, 0x0002), 0);
    // 0x0003 admits EAZ 1 and calls without a digit, 0x00A2 admits SI 1, 5 and 7. So b matches the
    // call through wider masks than a does.
    ASSERT_EQ(b.Listen(0x0003, 0x00A2), 0);
    ASSERT_EQ(c.Listen(0x0004, 0x0002), 0);  // another EAZ
    // Ringing for 5 seconds keeps the call alive well past the refusal; the result "busy" then
    // comes from the refusal and not from the time running out.
    auto r = Anruf({"0891234567", "--eaz", "1", "--ring", "5"});
    Nachricht na = a.Erwarte(0x02, 0x02), nb = b.Erwarte(0x02, 0x02);
    ASSERT_TRUE(na.bDa() && nb.bDa());
    EXPECT_NE(na.W(0), nb.W(0));  // each its own PLCI
    Antworte(b, nb, 1);           // reject 1: busy
    EXPECT_EQ(r->Zeile(), "busy");
    // The application that refused is told of the end just like the one that had not answered yet,
    // both with 0x34BB.
    for (Anwendung* p : {&a, &b}) {
        Nachricht d = p->Erwarte(0x04, 0x02);
        EXPECT_EQ(d.W(2), 0x34BB);
        Antworte(*p, d);
    }
    // An application that was never offered the call hears nothing of its end either.
    EXPECT_FALSE(c.Naechste(50).bDa());
}

TEST_F(LeitungTest, AnUnansweredOfferRingsItsTimeThenEnds) {
    Anwendung a(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0x0001, 0x0002, 0x3F), 0);
    // The clock is read before the caller starts, so start-up time can only lengthen the measured
    // span. The bound of 350 ms leaves some slack below the 400 ms of ringing, and no upper bound
    // is set, as a loaded machine may take longer.
    auto t0 = std::chrono::steady_clock::now();
    auto r = Anruf({"0891", "--ring", "0.4"});
    Nachricht n = a.Erwarte(0x02, 0x02);
    Nachricht d = a.Erwarte(0x04, 0x02);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(350));
    EXPECT_EQ(d.W(0), n.W(0));
    EXPECT_EQ(d.W(2), 0x34BA);
    EXPECT_EQ(r->Zeile(), "unanswered");
    Antworte(a, d);
}

// Without a date set, the network sends the local time as dd.mm.yy-hh:mm.
TEST_F(LeitungTest, AnAnsweredCallGetsTheLocalTimeAndEndsAfterItsHoldTime) {
    auto Jetzt = [] {
        time_t t = time(nullptr);
        tm tmJetzt{};
        localtime_r(&t, &tmJetzt);
        char a[32];
        strftime(a, sizeof a, "%d.%m.%y-%H:%M", &tmJetzt);
        return std::string(a);
    };
    Anwendung a(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0xFFFF, 0xFFFF, 0x02), 0);
    // The minute may change while the call is set up. The time is therefore taken before the call
    // and again at the comparison, and either text is accepted.
    const std::string strVorher = Jetzt();
    auto r = Anruf({"0891", "--hold", "0.3"});
    Nachricht ind = a.Erwarte(0x02, 0x02);
    ASSERT_TRUE(ind.bDa());
    // Reject value 0 accepts the call; the CONNECT ACTIVE IND and the date follow only after that.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x02, 0x03, ind.Nr()).W(ind.W(0)).B(0).Msg()), 0);
    Antworte(a, a.Erwarte(0x03, 0x02));
    Nachricht info = a.Erwarte(0x07, 0x02);
    EXPECT_EQ(info.W(2), 0x0603);
    const std::string strDatum = Element(info);
    EXPECT_TRUE(strDatum == strVorher || strDatum == Jetzt()) << strDatum;
    Antworte(a, info);
    EXPECT_EQ(r->Zeile(), "answered");
    // Other INFO INDs may still arrive before the end of the call, so they are skipped until the
    // DISCONNECT IND.
    EXPECT_EQ(UeberInfos(a).Cmd(), 0x04);
}

// The clock query's road: a data call to the line's own number, accepted by
// a second registration, with the greeting on the B channel.
TEST_F(LeitungTest, SelfCallCarriesDataAndTheNetworksDate) {
    // A date set by hand makes the element predictable, so it can be compared exactly, unlike the
    // local time.
    ASSERT_EQ(RunTestProgram({"isdnsim", "date", "07.05.95-14:23"}).nStatus, 0);
    Anwendung empf(3, 1, 2, 2048), send(3, 1, 2, 2048);
    // Bit 5 is there because the last digit of the dialled number 12345 serves as the EAZ. 0x0082
    // admits SI 1 and 7, and the info mask 0x3F includes the date.
    ASSERT_EQ(empf.Listen(1 << 5, 0x0082, 0x3F), 0);
    // The number is written as two string literals because a hex escape takes in all the hex
    // digits that follow; "\x81" joined directly to "12345" would become one oversized escape. The
    // 0x3D is the caller's info mask, checked at the end of the test.
    EXPECT_EQ(send.Put(Baue(send.wId, 0x02, 0x00, 0)
                           .B(0)
                           .B(0x83)
                           .D(0x3D)
                           .B(7)
                           .B(0)
                           .B('0')
                           .S("\x81"
                              "12345")
                           .Msg()),
              0);
    Nachricht conf = send.Erwarte(0x02, 0x01);
    EXPECT_EQ(conf.W(2), 0);
    // Each end of the call has its own PLCI: the suffix s marks the sender's numbers, e the
    // receiver's. Mixing them up would address a connection of the other application.
    const uint16_t wPLCIs = conf.W(0);

    Nachricht ind = empf.Erwarte(0x02, 0x02);
    ASSERT_TRUE(ind.bDa());
    const uint16_t wPLCIe = ind.W(0);
    EXPECT_EQ(ind.B(3), 7);    // the SI the caller chose
    EXPECT_EQ(ind.B(5), '5');  // the last dialled digit
    // The receiver chooses its B2 and B3 protocols and listens for B3 while the call is still only
    // offered, and accepts it afterwards. The length 7 is given explicitly because the parameter
    // block begins with a zero byte, at which a plain C string would end.
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x40, 0, 1)
                           .W(wPLCIe)
                           .B(1)
                           .S(std::string("\x00\x08\x03\x01\x08\x02\x00", 7))
                           .Msg()),
              0);
    EXPECT_EQ(empf.Erwarte(0x40, 0x01).W(2), 0);
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x80, 0, 2).W(wPLCIe).B(4).B(0).Msg()), 0);
    EXPECT_EQ(empf.Erwarte(0x80, 0x01).W(2), 0);
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x81, 0, 3).W(wPLCIe).Msg()), 0);
    EXPECT_EQ(empf.Erwarte(0x81, 0x01).W(2), 0);
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x02, 0x03, ind.Nr()).W(wPLCIe).B(0).Msg()), 0);
    Antworte(empf, empf.Erwarte(0x03, 0x02));
    // The date comes before anything of the B channel.
    Nachricht info = empf.Erwarte(0x07, 0x02);
    EXPECT_EQ(info.W(2), 0x0603);
    EXPECT_EQ(Element(info), "07.05.95-14:23");

    Antworte(send, send.Erwarte(0x03, 0x02));
    // From here on INFO INDs can come between any two messages for the caller. They are collected
    // here and judged together at the end.
    std::vector<Nachricht> aInfosS;
    EXPECT_EQ(send.Put(Baue(send.wId, 0x40, 0, 1)
                           .W(wPLCIs)
                           .B(1)
                           .S(std::string("\x00\x08\x03\x01\x08\x02\x00", 7))
                           .Msg()),
              0);
    EXPECT_EQ(UeberInfos(send, &aInfosS).Cmd(), 0x40);
    EXPECT_EQ(send.Put(Baue(send.wId, 0x80, 0, 2).W(wPLCIs).B(4).B(0).Msg()), 0);
    EXPECT_EQ(UeberInfos(send, &aInfosS).Cmd(), 0x80);
    EXPECT_EQ(send.Put(Baue(send.wId, 0x82, 0, 3).W(wPLCIs).B(0).Msg()), 0);
    Nachricht b3conf = UeberInfos(send, &aInfosS);
    EXPECT_EQ(b3conf.Cmd(), 0x82);
    EXPECT_EQ(b3conf.W(4), 0);
    // In the confirmation the PLCI comes first and the NCCI is the second word. In the indication
    // below it is the other way round: NCCI at 0, PLCI at 2.
    const uint16_t wNCCIs = b3conf.W(2);

    Nachricht b3ind = UeberInfos(empf);
    ASSERT_EQ(b3ind.Cmd(), 0x82);
    EXPECT_EQ(b3ind.W(2), wPLCIe);
    const uint16_t wNCCIe = b3ind.W(0);
    // The first zero byte accepts the B3 connection, the second is an empty parameter structure.
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x82, 0x03, b3ind.Nr()).W(wNCCIe).B(0).B(0).Msg()), 0);
    EXPECT_EQ(UeberInfos(empf).Cmd(), 0x83);
    EXPECT_EQ(UeberInfos(send, &aInfosS).Cmd(), 0x83);

    // The message carries the block's address in 32 bits, so the data must lie in low memory, and
    // it must stay there until the confirmation has come.
    LowBuffer daten(64);
    // 12 bytes are the 11 characters and the closing zero, so the terminator is sent along with
    // the text.
    std::memcpy(daten.p(), "Hallo Hier!", 12);
    EXPECT_EQ(send.Put(Baue(send.wId, 0x86, 0, 4)
                           .W(wNCCIs)
                           .W(12)
                           .D(uint32_t(uintptr_t(daten.p())))
                           .B(0)
                           .W(0)
                           .Msg()),
              0);
    Nachricht dconf = UeberInfos(send, &aInfosS);
    EXPECT_EQ(dconf.Cmd(), 0x86);
    // The confirmation names the block by the number the request gave it, here 0, before its info
    // word. With several blocks under way that number tells which one is done.
    EXPECT_EQ(dconf.B(2), 0);
    EXPECT_EQ(dconf.W(3), 0);
    Nachricht dind = UeberInfos(empf);
    ASSERT_EQ(dind.Cmd(), 0x86);
    ASSERT_EQ(dind.W(2), 12);
    // The block lies in the receiver's register buffer, behind the message slots.
    const uint8_t* pDaten = reinterpret_cast<const uint8_t*>(uintptr_t(dind.D(4)));
    // The three message slots take up the first 540 bytes of the registered buffer. The data block
    // has to lie entirely behind them and before the buffer's end, while the indication that
    // points to it lies within the slots.
    EXPECT_GE(pDaten, empf.Buffer().p() + 3 * 180);
    EXPECT_LE(pDaten + 12, empf.Buffer().p() + empf.Buffer().n());
    EXPECT_EQ(std::memcmp(pDaten, "Hallo Hier!", 12), 0);
    EXPECT_GE(empf.pLetzte, empf.Buffer().p());
    EXPECT_LT(empf.pLetzte, empf.Buffer().p() + 3 * 180);
    // The response hands back the block number from the indication, which tells the driver that
    // this part of the buffer may be used again.
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x86, 0x03, dind.Nr()).W(wNCCIe).B(dind.B(8)).Msg()), 0);

    // The answering side clears as the clock query does, with cause 0x8A.
    EXPECT_EQ(empf.Put(Baue(empf.wId, 0x04, 0x00, 5).W(wPLCIe).B(0x8A).Msg()), 0);
    // Clearing the call takes the B3 connection down first: each side gets 0x84 before its
    // DISCONNECT IND, and the side that asked gets its confirmation ahead of both.
    EXPECT_EQ(UeberInfos(empf).Cmd(), 0x04);  // DISCONNECT CONF
    EXPECT_EQ(UeberInfos(empf).Cmd(), 0x84);
    Nachricht de = UeberInfos(empf);
    EXPECT_EQ(de.Cmd(), 0x04);
    // The side that cleared the call gets reason 0, the other side sees the cause.
    EXPECT_EQ(de.W(2), 0);
    EXPECT_EQ(UeberInfos(send, &aInfosS).Cmd(), 0x84);
    Nachricht ds = UeberInfos(send, &aInfosS);
    EXPECT_EQ(ds.Cmd(), 0x04);
    // The cause byte of the DISCONNECT REQ appears in the low half of the reason: 0x3400 + 0x8A =
    // 0x348A.
    EXPECT_EQ(ds.W(2), 0x348A);
    // The caller got its charging units, never the date (its mask 0x3D).
    bool bEinheiten = false;
    // 0x3D is 0x3F without bit 1, the bit that selects the date. If several charging elements
    // arrive, the last one decides, since each overwrites the result of the one before.
    for (const Nachricht& n : aInfosS) {
        EXPECT_NE(n.W(2), 0x0603);
        if (n.W(2) == 0x0602)
            bEinheiten = Element(n) ==
                         "\x01"
                         "1";
    }
    EXPECT_TRUE(bEinheiten);
}

TEST_F(LeitungTest, FarEndAcceptsDataCallsOnly) {
    Anwendung a(3, 1, 2, 2048);
    // SI 1, a voice call. The request itself is in order and is confirmed with 0; the far end's
    // refusal arrives afterwards as a DISCONNECT IND.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x02, 0, 0)
                        .B(0)
                        .B(0x83)
                        .D(0)
                        .B(1)
                        .B(0)
                        .B('0')
                        .S("\x81"
                           "0301234")
                        .Msg()),
              0);
    EXPECT_EQ(a.Erwarte(0x02, 0x01).W(2), 0);
    EXPECT_EQ(a.Erwarte(0x04, 0x02).W(2), 0x34BE);  // a voice call: rejected

    EXPECT_EQ(a.Put(Baue(a.wId, 0x02, 0, 1)
                        .B(0)
                        .B(0x83)
                        .D(0)
                        .B(7)
                        .B(0)
                        .B('0')
                        .S("\x81"
                           "0301234")
                        .Msg()),
              0);
    uint16_t wPLCI = a.Erwarte(0x02, 0x01).W(0);
    Nachricht act = a.Erwarte(0x03, 0x02);
    // Byte 11 lies behind the header, the PLCI word and the length byte, so what remains is the
    // connected number's type byte and its digits, the same as dialled.
    EXPECT_EQ(std::string(act.a.begin() + 11, act.a.end()),
              "\x81"
              "0301234");
    Antworte(a, act);
    EXPECT_EQ(a.Put(Baue(a.wId, 0x82, 0, 2).W(wPLCI).B(0).Msg()), 0);
    uint16_t wNCCI = a.Erwarte(0x82, 0x01).W(2);
    EXPECT_EQ(a.Erwarte(0x83, 0x02).W(0), wNCCI);
    // 16 bytes are enough for both requests. The second one claims 4000, but it has to be refused
    // by its length alone, before the data is touched.
    LowBuffer d(16);
    EXPECT_EQ(
        a.Put(Baue(a.wId, 0x86, 0, 3).W(wNCCI).W(4).D(uint32_t(uintptr_t(d.p()))).B(0).W(0).Msg()),
        0);
    EXPECT_EQ(a.Erwarte(0x86, 0x01).W(3), 0);
    // A block longer than the registration's block length is refused.
    EXPECT_EQ(
        a.Put(
            Baue(a.wId, 0x86, 0, 4).W(wNCCI).W(4000).D(uint32_t(uintptr_t(d.p()))).B(1).W(0).Msg()),
        0);
    // Put itself returned 0, as the message is well formed. The refusal of the 4000 bytes, above
    // the 2048 registered, comes in the confirmation's info word.
    EXPECT_EQ(a.Erwarte(0x86, 0x01).W(3), 0x320D);
}

TEST_F(LeitungTest, MalformedMessagesAreRefusedWithInfoCodes) {
    Anwendung a(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);
    // The call has to be ringing still when the last row of the table refuses it; with a shorter
    // time its PLCI might be gone by then.
    auto r = Anruf({"0891", "--ring", "2"});
    uint16_t wPLCI = a.Erwarte(0x02, 0x02).W(0);
    struct Fall {
        const char* pszWas;
        std::vector<uint8_t> a;
        uint16_t wInfo;
    };
    // Copies the finished message, with its size taken from the length word at its start, so that
    // the table can hold altered versions side by side.
    auto M = [&](Baue& b) {
        uint8_t* p = b.Msg();
        return std::vector<uint8_t>(p, p + capi::PeekWord(p));
    };
    // Changes only the length word and leaves the bytes alone. The vector is passed by value, so
    // the message it was made from stays as it was.
    auto Laenge = [](std::vector<uint8_t> v, uint16_t w) {
        capi::PokeWord(v.data(), w);
        return v;
    };
    Baue listen(a.wId, 0x05, 0), connreq(a.wId, 0x02, 0), unbek(a.wId, 0x55, 0),
        conf(a.wId, 0x05, 1), fremd(uint16_t(a.wId + 1), 0x05, 0), resp(a.wId, 0x02, 3),
        data(a.wId, 0x86, 0), resp2(a.wId, 0x02, 3);
    listen.B(0).D(0).W(1).W(2);
    // The last structure announces 9 bytes, but only one follows before the message ends.
    connreq.B(0).B(0x83).D(0).B(7).B(0).B('0').B(9).B(0x81);  // structure runs past the end
    unbek.W(wPLCI);
    conf.B(0).W(0).W(0).W(0).W(0);
    // The header names another application than the id handed to Put, and the two must agree.
    fremd.B(0).D(0).W(1).W(2);
    resp.W(0x4242).B(0);
    data.W(0x4242).W(0).D(0).B(0).W(0);
    resp2.W(wPLCI).B(0x11);
    // A full LISTEN REQ has 17 bytes: 8 for the header, then 1 + 4 + 2 + 2. Cut to 12 it still has
    // a whole header but not all its parameters. 180 is the size of a message slot, so 181 is the
    // first length too large.
    const Fall aFaelle[] = {
        {"length below 8", Laenge(M(listen), 6), 0x1003},
        {"length above 180", Laenge(M(listen), 181), 0x1003},
        {"too short for LISTEN", Laenge(M(listen), 12), 0x1003},
        {"structure past the end", M(connreq), 0x1003},
        {"unknown command", M(unbek), 0x1004},
        {"a confirmation", M(conf), 0x1004},
        {"another application id", M(fremd), 0x1002},
        {"unknown PLCI", M(resp), 0x2002},
        {"unknown NCCI", M(data), 0x2003},
        {"a good refusal", M(resp2), 0},
    };
    for (const Fall& f : aFaelle) {
        std::vector<uint8_t> v = f.a;
        // The zero bytes up to 200 keep the false lengths, at most 181, inside memory that belongs
        // to the vector.
        v.resize(200);
        EXPECT_EQ(a.Put(v.data()), f.wInfo) << f.pszWas;
    }
    EXPECT_EQ(Capi11().Put(99, M(listen).data()), 0x1002);
    EXPECT_EQ(Capi11().Put(a.wId, nullptr), 0x1003);
    // A length word that claims more than the memory holds: no read past it.
    LowBuffer seiten(2 * 4096);
    // The second page is made unreadable and the message's last 10 bytes end right before it. With
    // a claimed length of 170, a copy made on trust would run 160 bytes into that page and crash
    // the test. mprotect needs a page-aligned address, so the buffer must begin on a page
    // boundary.
    mprotect(seiten.p() + 4096, 4096, PROT_NONE);
    uint8_t* pRand = seiten.p() + 4096 - 10;
    std::memcpy(pRand, M(listen).data(), 10);
    capi::PokeWord(pRand, 170);
    EXPECT_EQ(a.Put(pRand), 0x1003);
    // The last row refused the offered call with a nonzero reject value, which ends the 2 seconds
    // of ringing early and reaches the caller as busy.
    EXPECT_EQ(r->Zeile(), "busy");
}

// Requests the line confirms without a B channel: the info word for each,
// for an offered call and once its PLCI is cleared.
TEST_F(LeitungTest, RequestsOnACallAreConfirmedWithTheirInfo) {
    Anwendung a(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);
    auto r = Anruf({"0891", "--ring", "1"});
    const uint16_t wPLCI = a.Erwarte(0x02, 0x02).W(0);
    struct Case {
        const char* pszWhat;
        std::vector<uint8_t> a;
        uint16_t wInfo;
    };
    auto M = [](Baue& b) {
        uint8_t* p = b.Msg();
        return std::vector<uint8_t>(p, p + capi::PeekWord(p));
    };
    // These requests are well formed and name a known PLCI, so Put takes them and any refusal
    // comes in the confirmation. All have to be through while the call rings, which lasts one
    // second.
    const Case aOffered[] = {
        {"INFO REQ", M(Baue(a.wId, 0x07, 0, 1).W(wPLCI).D(0x3F)), 0},
        {"GET_PARAMS REQ", M(Baue(a.wId, 0x06, 0, 2).W(wPLCI)), 0x3203},
        {"DATA REQ", M(Baue(a.wId, 0x08, 0, 3).W(wPLCI).B(0)), 0x3203},
        {"CONNECT_INFO REQ", M(Baue(a.wId, 0x09, 0, 4).W(wPLCI).B(0)), 0x3203},
        {"B2 protocol 10", M(Baue(a.wId, 0x40, 0, 5).W(wPLCI).B(10).B(0)), 0x3206},
        {"B3 protocol 6", M(Baue(a.wId, 0x80, 0, 6).W(wPLCI).B(6).B(0)), 0x3208},
    };
    for (const Case& f : aOffered) {
        std::vector<uint8_t> v = f.a;
        EXPECT_EQ(a.Put(v.data()), 0) << f.pszWhat;
        // Byte 4 of a message is its command, so the confirmation is looked up by the command just
        // sent, with subcommand 1.
        Nachricht conf = a.Erwarte(v[4], 0x01);
        EXPECT_EQ(conf.W(0), wPLCI) << f.pszWhat;
        EXPECT_EQ(conf.W(2), f.wInfo) << f.pszWhat;
    }
    // B3 requests without a B3 connection name no NCCI.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x85, 0, 7).W(0x8001).Msg()), 0x2003);
    EXPECT_EQ(a.Put(Baue(a.wId, 0x01, 0, 8).W(0x8001).Msg()), 0x2003);

    EXPECT_EQ(a.Put(Baue(a.wId, 0x04, 0, 9).W(wPLCI).B(0).Msg()), 0);
    EXPECT_EQ(a.Erwarte(0x04, 0x01).W(2), 0);
    EXPECT_EQ(a.Erwarte(0x04, 0x02).W(0), wPLCI);
    // The DISCONNECT IND above is left unanswered and the PLCI is still known. The requests
    // therefore get past Put and are confirmed with 0x3204, instead of being turned away with the
    // 0x2002 of an unknown PLCI.
    const Case aCleared[] = {
        {"INFO REQ", M(Baue(a.wId, 0x07, 0, 10).W(wPLCI).D(0x3F)), 0x3204},
        {"B2 protocol 1", M(Baue(a.wId, 0x40, 0, 11).W(wPLCI).B(1).B(0)), 0x3204},
        {"LISTEN_B3 REQ", M(Baue(a.wId, 0x81, 0, 12).W(wPLCI)), 0x3204},
    };
    for (const Case& f : aCleared) {
        std::vector<uint8_t> v = f.a;
        EXPECT_EQ(a.Put(v.data()), 0) << f.pszWhat;
        EXPECT_EQ(a.Erwarte(v[4], 0x01).W(2), f.wInfo) << f.pszWhat;
    }
    // One listener's DISCONNECT REQ does not count as a refusal: the caller sees "unanswered" and
    // not "busy".
    EXPECT_EQ(r->Zeile(), "unanswered");
}

TEST_F(LeitungTest, Capi20RequestsOfTheirOwnAreConfirmed) {
    Anwendung a(true);
    // The 2.0 subcommands are the 1.1 ones with 0x80 added. Controllers and PLCIs take 32 bits, so
    // the info word of a confirmation is found at 4 instead of 2.
    ASSERT_EQ(a.Put(Baue(a.wId, 0x05, 0x80).D(0).D(0).D(0x16).Msg()), 0);
    EXPECT_EQ(a.Erwarte(0x05, 0x81).W(4), 0);
    auto r = Anruf({"0891", "--ring", "1"});
    const uint32_t dwPLCI = a.Erwarte(0x02, 0x82).D(0);
    EXPECT_EQ(a.Put(Baue(a.wId, 0x01, 0x80, 1).D(dwPLCI).Msg()), 0);  // ALERT
    EXPECT_EQ(a.Erwarte(0x01, 0x81).W(4), 0);
    EXPECT_EQ(a.Put(Baue(a.wId, 0x41, 0x80, 2).D(dwPLCI).Msg()), 0);  // SELECT_B_PROTOCOL
    EXPECT_EQ(a.Erwarte(0x41, 0x81).W(4), 0);
    EXPECT_EQ(a.Put(Baue(a.wId, 0x80, 0x80, 3).D(dwPLCI).W(3).Msg()), 0);  // FACILITY
    // A facility that is not supported is refused in the info word and not by Put. The selector is
    // repeated behind it, so the caller can tell which request was meant.
    Nachricht fc = a.Erwarte(0x80, 0x81);
    EXPECT_EQ(fc.W(4), 0x300B);
    EXPECT_EQ(fc.W(6), 3);  // the selector
    // INFO REQ for the controller.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x08, 0x80, 4).D(1).D(0).Msg()), 0);
    // The same call works without a connection: the 32-bit field then holds controller 1 in place
    // of a PLCI, and it comes back in the confirmation.
    Nachricht ic = a.Erwarte(0x08, 0x81);
    EXPECT_EQ(ic.D(0), 1u);
    EXPECT_EQ(ic.W(4), 0);
    EXPECT_EQ(r->Zeile(), "unanswered");
}

TEST_F(LeitungTest, FaultsListenInfoLoseNextAndDown) {
    Anwendung a(3, 1, 2, 130);
    // The fault hits one LISTEN only. The refused request must leave no masks behind, which the
    // call after it shows, and the next Listen succeeds.
    ASSERT_EQ(RunTestProgram({"isdnsim", "fault", "listen-info", "0x3202"}).nStatus, 0);
    EXPECT_EQ(a.Listen(0xFFFF, 0xFFFF), 0x3202);
    EXPECT_EQ(Anruf({"1", "--ring", "0.2"})->Zeile(), "no-listener");  // not listening
    EXPECT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);

    ASSERT_EQ(RunTestProgram({"isdnsim", "fault", "lose-next"}).nStatus, 0);
    // The request is put directly because Listen reads the confirmation, and that is the message
    // about to be lost.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x05, 0).B(0).D(0).W(1).W(2).Msg()), 0);
    Schlafe(20);
    Nachricht n;
    // The loss is told once, and then the queue counts as empty again.
    EXPECT_EQ(a.Get(n), 0x1007);
    EXPECT_EQ(a.Get(n), 0x1006);

    ASSERT_EQ(RunTestProgram({"isdnsim", "fault", "down", "1.2"}).nStatus, 0);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Capi11().Installed(), 0);
    // During the outage the queue merely looks empty. 0x1002 would tell the program that its
    // registration is gone, which it is not.
    EXPECT_EQ(a.Get(n), 0x1006);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
    // 600 ms alone do not span the outage of 1.2 seconds. The time spent in the calls around this
    // pause counts toward it, so the pause cannot be cut down freely.
    Schlafe(600);
    EXPECT_EQ(Capi11().Installed(), 1);
    EXPECT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);  // the registration survived
}

TEST_F(LeitungTest, AVanishedClientLosesItsRegistrationsAndCalls) {
    // The client has to be a process of its own, so that it can be killed without ending the test.
    auto pApp = std::make_unique<TestProcess>(std::vector<std::string>{"sim_test_anwendung", "0"});
    ASSERT_EQ(pApp->Zeile(), "1");
    auto r = Anruf({"0891", "--hold", "30"});
    Schlafe(300);  // answered by now
    EXPECT_NE(RunTestProgram({"isdnsim", "status"}).strAus.find("connected"), std::string::npos);
    // SIGKILL leaves the client no chance to release its id or to clear the call; the exchange has
    // to notice by itself.
    pApp->Beende(SIGKILL);
    EXPECT_EQ(r->Zeile(), "answered");  // long before its hold time
    TestRun st = RunTestProgram({"isdnsim", "status"});
    EXPECT_EQ(st.strAus.find("appl "), std::string::npos) << st.strAus;
    // The listen masks went with the registration, so a new call finds nobody to ring.
    EXPECT_EQ(Anruf({"0891"})->Zeile(), "no-listener");
}

TEST_F(LeitungTest, Capi20SpeaksThe20LayoutsLeniently) {
    Anwendung a(true);
    ASSERT_NE(a.wId, 0);
    // LISTEN REQ as the program writes it in 2.0 mode: 1.1 subcommand, CIP
    // mask from its SI mask, and leftover bytes behind.
    EXPECT_EQ(
        a.Put(Baue(a.wId, 0x05, 0x00).D(0).D(0x3F).D(0x16).D(0xDEADBEEF).B(0x33).B(0x44).Msg()), 0);
    // The confirmation has the 2.0 subcommand 0x81 although the request came with the 1.1 one: the
    // interface in use decides, not the request.
    Nachricht lc = a.Erwarte(0x05, 0x81);
    EXPECT_EQ(lc.D(0), 0u);
    EXPECT_EQ(lc.W(4), 0);

    // The first indication is fetched before the second call starts, so it is certain which
    // message belongs to which caller. The listen mask 0x16 has bits 1, 2 and 4 set and so admits
    // both CIP values.
    auto r1 = Anruf({"0891", "--si", "1", "--ring", "0.5"});
    Nachricht i1 = a.Erwarte(0x02, 0x82);
    auto r2 = Anruf({"0711", "--si", "7", "--ring", "5"});
    Nachricht i2 = a.Erwarte(0x02, 0x82);
    EXPECT_EQ(i1.W(4), 1);        // CIP 1 from SI 1
    EXPECT_EQ(i2.W(4), 2);        // CIP 2 from SI 7
    EXPECT_NE(i1.W(0), i2.W(0));  // distinct low words
    EXPECT_EQ(i1.B(0), 1);        // controller 1
    // Calling number after the empty called number: type, presentation, digits.
    EXPECT_EQ(std::vector<uint8_t>(i1.a.begin() + 14, i1.a.begin() + 21),
              (std::vector<uint8_t>{0, 6, 0x21, 0x80, '0', '8', '9'}));

    // Reject 3 is user busy; the trailing fields of the 19 bytes are leftovers.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x02, 0x03, i2.Nr())
                        .D(i2.D(0))
                        .W(3)
                        .B(0x77)
                        .B(0x01)
                        .B(0x02)
                        .B(0x03)
                        .B(4)
                        .Msg()),
              0);
    EXPECT_EQ(r2->Zeile(), "busy");
    Nachricht d2 = a.Erwarte(0x04, 0x82);
    EXPECT_EQ(d2.W(4), 0x3491);
    // Reject 1 ignores the call: it rings on and goes unanswered.
    EXPECT_EQ(a.Put(Baue(a.wId, 0x02, 0x03, i1.Nr()).D(i1.D(0)).W(1).Msg()), 0);
    EXPECT_EQ(r1->Zeile(), "unanswered");
    Nachricht d1 = a.Erwarte(0x04, 0x82);
    EXPECT_EQ(d1.W(4), 0x3493);
    // The program's DISCONNECT RESP: PLCI written as 32 bits into 10 bytes.
    Baue resp(a.wId, 0x04, 0x03, d1.Nr());
    uint8_t* p = resp.D(d1.D(0)).Msg();
    // The message really has 12 bytes, the header and 4 for the PLCI. With the length set to 10
    // only the low word of the PLCI counts, and that has to be enough to find the call.
    capi::PokeWord(p, 10);
    EXPECT_EQ(a.Put(p), 0);
}

TEST_F(LeitungTest, Capi20RejectValuesClearWithTheirCauses) {
    Anwendung a(true);
    ASSERT_NE(a.wId, 0);
    EXPECT_EQ(a.Put(Baue(a.wId, 0x05, 0x80).D(1).D(0).D(0x02).Msg()), 0);
    // The confirmation is taken out of the queue first, so that the loop below meets only messages
    // that belong to its calls.
    a.Erwarte(0x05, 0x81);
    // Each reject value leads to its own reason at the refusing application, except that 7 and 9
    // share 0x34D8. The caller sees "busy" for all of them.
    const struct {
        uint16_t wReject, wGrund;
    } aFaelle[] = {{2, 0x3490}, {4, 0x34A2}, {5, 0x349D}, {6, 0x3486},
                   {7, 0x34D8}, {8, 0x349B}, {9, 0x34D8}};
    for (const auto& f : aFaelle) {
        SCOPED_TRACE(f.wReject);
        auto r = Anruf({"0891", "--ring", "5"});
        Nachricht i = a.Erwarte(0x02, 0x82);
        ASSERT_TRUE(i.bDa());
        EXPECT_EQ(a.Put(Baue(a.wId, 0x02, 0x83, i.Nr()).D(i.D(0)).W(f.wReject).Msg()), 0);
        EXPECT_EQ(r->Zeile(), "busy");
        Nachricht d = a.Erwarte(0x04, 0x82);
        EXPECT_EQ(d.W(4), f.wGrund);
        // Answering the end of each call finishes with its PLCI before the next round begins.
        EXPECT_EQ(a.Put(Baue(a.wId, 0x04, 0x83, d.Nr()).D(d.D(0)).Msg()), 0);
    }
}

TEST_F(LeitungTest, WireLogShowsEveryByte) {
    std::string strLog = "wire.log";
    StarteAmt({"--wirelog", strLog});
    Anwendung a(3, 1, 2, 130);
    // The message below and the expected log both have the id 1 written into them, so another id
    // would make the comparison pointless.
    ASSERT_EQ(a.wId, 1);
    EXPECT_EQ(a.Put(Baue(1, 0x05, 0x00, 0).B(0).D(0x3F).W(0x0003).W(0x00A2).Msg()), 0);
    // The confirmation must be fetched before the log is read, since that fetch is what writes the
    // "get" line.
    a.Erwarte(0x05, 0x01);
    std::ifstream f(strLog, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    // The first number is the application id, then come the bytes in hex with words in
    // little-endian order. The request has 0x11 = 17 bytes, 8 + 1 + 4 + 2 + 2, and the
    // confirmation 0x0b = 11, 8 + 1 + 2. The exchange is still running, so each line must reach
    // the file at once.
    EXPECT_EQ(ss.str(),
              "put 1 11 00 01 00 05 00 00 00 00 3f 00 00 00 03 00 a2 00\r\n"
              "get 1 0b 00 01 00 05 01 00 00 00 00 00\r\n");
}

TEST_F(LeitungTest, DemoOffersCalls) {
    StarteAmt({"--demo", "--demo-seconds", "0.3"});
    Anwendung a(3, 1, 2, 130);
    ASSERT_EQ(a.Listen(0xFFFF, 0xFFFF), 0);
    // The demo is told 0.3 seconds, so 3 seconds of waiting leave ample room for a first call.
    a.Erwarte(0x02, 0x02, 3000);
}

}  // namespace
}  // namespace sim_test

namespace sim_test {
namespace {

// What the signal callbacks saw: how often each was called, and whether a
// call came on a thread other than the test's.
std::atomic<int> nSignals11{0}, nSignals20{0};
// Starts true and can only turn false, so one callback on the test's thread is remembered. It says
// nothing by itself until a counter shows that a callback ran.
std::atomic<bool> bOtherThread{true};
std::thread::id idTestThread;

// The callback gets no argument, so each driver needs its own function and the results have to be
// kept in globals.
void Signal11() {
    bOtherThread = bOtherThread && std::this_thread::get_id() != idTestThread;
    // Counted last, so whoever sees the new count also sees the thread check of that call.
    ++nSignals11;
}
void Signal20() {
    bOtherThread = bOtherThread && std::this_thread::get_id() != idTestThread;
    ++nSignals20;
}

// Waits (bounded) until the counter has passed n.
bool Beyond(const std::atomic<int>& nCount, int n) {
    // At most 300 pauses of 10 ms, about 3 seconds. The count must become greater than n, so n has
    // to be read before the event that is waited for.
    for (int i = 0; i < 300 && nCount <= n; ++i) Schlafe(10);
    return nCount > n;
}

TEST_F(LeitungTest, TheSignalComesFromTheDriversThreadWhenAMessageIsQueued) {
    // Set before a callback is registered, because the callbacks read it from another thread
    // without a lock.
    idTestThread = std::this_thread::get_id();
    auto pfnSet11 = Sym<PFN_API_SET_SIGNAL>(Lade("CAPI.DLL"), "API_SET_SIGNAL");
    auto pfnSet20 = Sym<PFN_CAPI_SET_SIGNAL>(Lade("CAPI20.DLL"), "CAPI_SET_SIGNAL");
    ASSERT_TRUE(pfnSet11 && pfnSet20);
    Anwendung a11(3, 1, 2, 130), a20(true);
    ASSERT_NE(a11.wId, 0);
    ASSERT_NE(a20.wId, 0);
    // An id that nobody holds is refused, and the callback is not installed for it.
    EXPECT_EQ(pfnSet11(uint16_t(a11.wId + 1000), &Signal11), 0x1002);
    ASSERT_EQ(pfnSet11(a11.wId, &Signal11), 0);
    ASSERT_EQ(pfnSet20(a20.wId, &Signal20), 0);

    // The confirmation of a request is signalled, and is there to fetch.
    int n11 = nSignals11;
    ASSERT_EQ(a11.Listen(0xFFFF, 0xFFFF), 0);
    EXPECT_TRUE(Beyond(nSignals11, n11 - 1));
    int n20 = nSignals20;
    ASSERT_EQ(a20.Put(Baue(a20.wId, 0x05, 0x80).D(1).D(0).D(0x16).Msg()), 0);
    EXPECT_TRUE(Beyond(nSignals20, n20 - 1));
    a20.Erwarte(0x05, 0x81);

    // A call: each application is signalled before it fetches it.
    n11 = nSignals11;
    n20 = nSignals20;
    auto r = Anruf({"0891234", "--ring", "0.3"});
    ASSERT_TRUE(Beyond(nSignals11, n11));
    ASSERT_TRUE(Beyond(nSignals20, n20));
    // The exchange may answer the wait while the indication is still on its
    // way into the queue; it is there to fetch moments later.
    auto fetch = [](Anwendung& a, Nachricht& n) {
        uint16_t w = a.Get(n);
        // Only 0x1006, the empty queue, is worth another try. Any other answer, a message or an
        // error, goes back at once for the caller to check.
        for (int i = 0; i < 300 && w == 0x1006; ++i) {
            Schlafe(10);
            w = a.Get(n);
        }
        return w;
    };
    Nachricht n;
    EXPECT_EQ(fetch(a11, n), 0);
    EXPECT_EQ(n.bDa() ? n.Cmd() : 0, 0x02);
    EXPECT_EQ(fetch(a20, n), 0);
    EXPECT_EQ(n.bDa() ? n.Cmd() : 0, 0x02);
    EXPECT_TRUE(bOtherThread);

    // Without a callback nothing more is signalled to it.
    ASSERT_EQ(pfnSet11(a11.wId, nullptr), 0);
    EXPECT_EQ(r->Zeile(), "unanswered");
}

}  // namespace
}  // namespace sim_test
