// SPDX-License-Identifier: GPL-3.0-or-later
// The data file "Rufwacht.dat": defaults, reading both directory formats and
// the legacy header, the exact bytes written, atomic replacement, bad input.
#include "monitor/monitor_einstellungen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "monitor/feld_text.h"
#include "monitor/text_datei.h"
#include "testing/fake_message_box.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/held_read.h"
#include "testing/test_verzeichnis.h"

using namespace std::string_literals;

namespace {

// The byte-exact file that a Save of untouched defaults gives, so a changed default or setting
// line must be changed here too. The header's third number is -1 because it carries no position,
// and 1023 is the default 0x03FF of wLauschEAZ. Other tests put it in front of their directory
// lines.
const char szStandardDatei[] =
    "# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n$3 -1 -1 0 0\r\n"
    "$4 0\r\n$5 0\r\n$6 0\r\n$7 9\r\n";

// Each test gets its own fixture and so its own directory and message box. Within one test the box
// gathers the messages of all the settings objects made there, so expected counts are totals.
class MonitorEinstellungenTest : public ::testing::Test {
protected:
    // The order of these members matters: strDir is built from temp, and strDatei from strDir.
    TestTempDir temp;
    std::string strDir = TestVerzeichnis(temp);
    std::string strDatei = strDir + "Rufwacht.dat";
    // This size sets the clamped icon positions in the tests: at most 1024 - 32 = 992 across and
    // 768 - 32 = 736 down.
    FakeScreenMetrics screen{1024, 768};
    FakeMessageBox box;

    // Each call overwrites the data file, then reads it in full with the constructor that keeps
    // nothing for later. The object is returned straight from the constructor call, as it can be
    // neither copied nor moved.
    MonitorEinstellungen Lesen(const std::string& strInhalt) {
        DateiSchreiben(strDatei, strInhalt);
        return MonitorEinstellungen(strDir, screen, box);
    }
};

TEST_F(MonitorEinstellungenTest, WithoutFileDefaultsAndTheirFile) {
    MonitorEinstellungen s(strDir, screen, box);
    EXPECT_EQ(s.strDatei, strDatei);
    EXPECT_EQ(s.aVerzeichnis.GetCount(), 0u);
    EXPECT_STREQ(s.szDDEServer, "Rufwacht");
    EXPECT_STREQ(s.szDDETopic, "Rufnummer");
    EXPECT_EQ(s.wLauschEAZ, 0x03FF);
    EXPECT_EQ(s.nNullAbLaenge, 9);
    EXPECT_TRUE(box.aShown.empty());
    EXPECT_FALSE(DateiExistiert(strDatei));  // reading never writes
    EXPECT_NE(s.Save(nullptr), 0);
    EXPECT_EQ(DateiInhalt(strDatei), szStandardDatei);
}

TEST_F(MonitorEinstellungenTest, EveryFieldThereAndBack) {
    // The input has bare LF line ends while the save below must give CR LF, so both the fields and
    // the change of line ends are checked. Nearly all values differ from their defaults, so a line
    // that was not read would show.
    MonitorEinstellungen s = Lesen(
        "# 0 0 -1 0 0 -1 0\n$0 Dienst\n$1 Thema\n$2 1\n$3 10 20 -30 40\n$4 1\n$5 1\n$6 1\n"
        "$7 0\n0891234|Meier|1|1\n089*|M\xFC"
        "nchen|0|0\n");
    EXPECT_EQ(s.bGerufeneEAZ, 0);
    EXPECT_EQ(s.bAnrufeLoggen, 0);
    // The -1 in the header fills all 16 bits of the unsigned field. It is written back as -1, not
    // as 65535, so the file text stays the same over a read and a save.
    EXPECT_EQ(s.wLauschEAZ, 0xFFFF);
    EXPECT_EQ(s.bImmerOben, 0);
    EXPECT_STREQ(s.szDDEServer, "Dienst");
    EXPECT_STREQ(s.szDDETopic, "Thema");
    EXPECT_EQ(s.bDDEGerufeneEAZ, 1);
    EXPECT_EQ(s.nIconX, 10);
    EXPECT_EQ(s.nIconY, 20);
    EXPECT_EQ(s.nFensterX, -30);
    EXPECT_EQ(s.nFensterY, 40);
    EXPECT_EQ(s.bDDEAdviseName, 1);
    EXPECT_EQ(s.bInitNachAnruf, 1);
    EXPECT_EQ(s.bDienstAnzeigen, 1);
    EXPECT_EQ(s.nNullAbLaenge, 0);
    ASSERT_EQ(s.aVerzeichnis.GetCount(), 2u);
    // The plus hands the macro a promoted value instead of a reference to the record's own field.
    EXPECT_EQ(+s.aVerzeichnis.Eintrag(0)->nDienst, 1);
    EXPECT_EQ(+s.aVerzeichnis.Eintrag(0)->bAbweisen, 1);
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(1)->szName, "M\xFCnchen");
    EXPECT_TRUE(box.aShown.empty());
    ASSERT_NE(s.Save(nullptr), 0);
    EXPECT_EQ(DateiInhalt(strDatei),
              "# 0 0 -1 0 0 -1 0\r\n$0 Dienst\r\n$1 Thema\r\n$2 1\r\n$3 10 20 -30 40\r\n"
              "$4 1\r\n$5 1\r\n$6 1\r\n$7 0\r\n0891234|Meier|1|1\r\n089*|M\xFC"
              "nchen|0|0\r\n");
}

// A directory line with just a number and a name is of the old format; the 0441 line already has
// all four fields. Two old lines still give one message for the whole file.
TEST_F(MonitorEinstellungenTest, OldFormatIsTakenOverAndReported) {
    MonitorEinstellungen s = Lesen("0891234|Meier\r\n0441|Schulz|7|0\r\n030|Alt\r\n");
    ASSERT_EQ(s.aVerzeichnis.GetCount(), 3u);
    const VerzeichnisEintrag* e = s.aVerzeichnis.Eintrag(0);
    EXPECT_STREQ(e->szNummer, "0891234");
    EXPECT_STREQ(e->szName, "Meier");
    EXPECT_EQ(+e->nDienst, 0);
    EXPECT_EQ(+e->bAbweisen, 0);
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].hWndOwner, nullptr);
    EXPECT_EQ(box.aShown[0].strCaption, "Meldung Rufwacht");
    EXPECT_EQ(box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    // The text is in single-byte characters. The literal has to be split after \xFC, because the b
    // that follows is a hex digit and would be read as part of the escape.
    EXPECT_EQ(box.aShown[0].strText,
              "Achtung: Die Anrufer/Namenzuordnung (in Rufwacht.dat) ist NICHT abw\xE4"
              "rtskompatibel zur Vorg\xE4ngerversion!\nDie alten Daten werden jetzt \xFC"
              "bernommen und im neuen Format gespeichert.");
    ASSERT_NE(s.Save(nullptr), 0);
    std::string strNeu = DateiInhalt(strDatei);
    // The fields the old lines lacked are written as 0, and entries keep their order. With four
    // fields on each line, the next start has nothing of the old format to report.
    EXPECT_NE(strNeu.find("\r\n0891234|Meier|0|0\r\n0441|Schulz|7|0\r\n030|Alt|0|0\r\n"),
              std::string::npos);
}

TEST_F(MonitorEinstellungenTest, LegacyHeaderPosition) {
    struct Fall {
        const char* szInhalt;
        int16_t nIconX, nIconY, nFensterX, nFensterY;
    };
    // A position of -1 -1 means none and is left alone, but a single -1 is off the screen like any
    // other negative value. It goes to the far edge, not to 0: "$3 -1 10" gives 992 and 10, and
    // "$3 -5 900" gives 992 and 736.
    const Fall aFaelle[] = {
        {"# 100 200 1 0 1 1023 0\n", 100, 200, 0, 0},    // the icon's position
        {"# 100 200 0 0 1 1023 0\n", -1, -1, 100, 200},  // the open window's
        {"# 100 200 -1\n", -1, -1, 0, 0},                // no position
        {"# 100 200 1\n$3 5 6 0 0\n", 5, 6, 0, 0},       // $3 wins over the header
        {"# 100 200 0\n$3 -1 -1 7 8\n", -1, -1, 7, 8},
        {"# 5000 10 1\n", 1024 - 32, 10, 0, 0},  // clamped to the screen
        {"$3 -5 900 0 0\n", 1024 - 32, 768 - 32, 0, 0},
        {"$3 -1 10 -500 9000\n", 1024 - 32, 10, -500, 9000},  // the window keeps its values
    };
    for (const Fall& f : aFaelle) {
        MonitorEinstellungen s = Lesen(f.szInhalt);
        EXPECT_EQ(s.nIconX, f.nIconX) << f.szInhalt;
        EXPECT_EQ(s.nIconY, f.nIconY) << f.szInhalt;
        EXPECT_EQ(s.nFensterX, f.nFensterX) << f.szInhalt;
        EXPECT_EQ(s.nFensterY, f.nFensterY) << f.szInhalt;
    }
    // The first row's header again, now for the numbers after the position: the fourth is
    // bGerufeneEAZ, the fifth bAnrufeLoggen and the seventh bImmerOben.
    MonitorEinstellungen s = Lesen("# 100 200 1 0 1 1023 0\n");
    EXPECT_EQ(s.bGerufeneEAZ, 0);
    EXPECT_EQ(s.bAnrufeLoggen, 1);
    EXPECT_EQ(s.bImmerOben, 0);
}

TEST_F(MonitorEinstellungenTest, LinesTheFormatDoesNotKnow) {
    const std::string strLangerName(30, 'N');
    const std::string strRiesig(100000, 'x');
    // Skipped here are an unknown setting number, a '$' without a number, a line without '|' and
    // an empty line. A value that is no number, as in "$2 x", leaves the field as it was, and
    // headers cut short leave the icon without a position.
    MonitorEinstellungen s = Lesen(
        "$0\n$1 \n$9 1\n$\n$2 x\nkein Strich\n\n"
        "12345678901234567890123456789|" +
        strLangerName + "|1|1\n" + "0441|" + strRiesig + "|7\n" +
        "#\n# 1\n"
        "$5 1");                              // last line without its end
    EXPECT_STREQ(s.szDDEServer, "Rufwacht");  // empty value, then the default
    EXPECT_STREQ(s.szDDETopic, "Rufnummer");
    EXPECT_EQ(s.bDDEGerufeneEAZ, 0);
    EXPECT_EQ(s.nIconX, -1);
    EXPECT_EQ(s.bInitNachAnruf, 1);
    ASSERT_EQ(s.aVerzeichnis.GetCount(), 2u);  // a long line is one entry
    // Of the 29 digits the first 21 are kept. An overlong field is cut, and the fields after it
    // are still read from their own places in the line.
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(0)->szNummer, "123456789012345678901");
    EXPECT_EQ(std::string(s.aVerzeichnis.Eintrag(0)->szName), std::string(26, 'N'));
    EXPECT_EQ(std::string(s.aVerzeichnis.Eintrag(1)->szName), std::string(26, 'x'));
    EXPECT_EQ(+s.aVerzeichnis.Eintrag(1)->nDienst, 7);
    // The second entry has a third field but no fourth, and that is enough for it not to count as
    // the old format.
    EXPECT_TRUE(box.aShown.empty());
}

TEST_F(MonitorEinstellungenTest, NumbersOutOfRangeAndGarbage) {
    // The s suffix makes a std::string of the literal's full length; as a plain C string the
    // content would end at the first NUL. Three of the lines hold a '|' and become entries, while
    // the line of CRs and the last bytes do not.
    MonitorEinstellungen s = Lesen(
        "# 0 0 -1 99999999999999999999 -70000 65535\n$7 40000\n"
        "1|\0\xFF\x01|\x80|-1\n"
        "\0\0\0|x\r|2\r\n"
        "\r\r\r\n"
        "a|b\rc|3|4\n"
        "$3 32767 -32768 abc\n"
        "\xFF\xFE\0\0"s);
    EXPECT_EQ(s.wLauschEAZ, 0xFFFF);
    // Values beyond 16 bits wrap instead of being limited: 40000 - 65536 = -25536.
    EXPECT_EQ(s.nNullAbLaenge, int16_t(40000));
    EXPECT_EQ(s.nIconX, 1024 - 32);
    EXPECT_EQ(s.nIconY, 768 - 32);
    // The third value of the $3 line is "abc", so the window keeps its default while the two
    // numbers before it are still taken.
    EXPECT_EQ(s.nFensterX, 0);
    ASSERT_EQ(s.aVerzeichnis.GetCount(), 3u);
    // A separator or line end left inside a field would split the line differently once it is
    // saved and read again.
    for (uint32_t i = 0; i < s.aVerzeichnis.GetCount(); ++i) {
        const VerzeichnisEintrag* e = s.aVerzeichnis.Eintrag(i);
        EXPECT_EQ(std::strpbrk(e->szName, "|\r\n"), nullptr);
        EXPECT_EQ(std::strpbrk(e->szNummer, "|\r\n"), nullptr);
    }
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(0)->szName, "");   // ends at the NUL
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(2)->szName, "b");  // ends at the CR
    EXPECT_EQ(+s.aVerzeichnis.Eintrag(2)->bAbweisen, 4);
}

// All five entries live in the directory, but one reaches the file. Left out are the caller
// registered without a name, the name in angle brackets, and the two numbers that begin like a
// setting line or a header.
TEST_F(MonitorEinstellungenTest, PlaceholdersAreNotSaved) {
    MonitorEinstellungen s(strDir, screen, box);
    s.aVerzeichnis.SetzeName("0441", "Schulz");
    s.aVerzeichnis.UnbekanntEintragen("0301234");
    s.aVerzeichnis.SetzeName("089", "<Anrufbeantworter>");
    s.aVerzeichnis.SetzeName("$0 Boese", "Boese");  // would read back as a setting line
    s.aVerzeichnis.SetzeName("# 1 1 1", "Boese");
    ASSERT_EQ(s.aVerzeichnis.GetCount(), 5u);
    ASSERT_NE(s.Save(nullptr), 0);
    EXPECT_EQ(DateiInhalt(strDatei), std::string(szStandardDatei) + "0441|Schulz|0|0\r\n");
    MonitorEinstellungen t(strDir, screen, box);
    EXPECT_EQ(t.aVerzeichnis.GetCount(), 1u);
}

// Save puts the window's position into the icon pair or the window pair, depending on whether the
// window is an icon, and leaves the other pair alone. The $3 line holds the icon pair first, hence
// 900 60 50 60 at the end.
TEST_F(MonitorEinstellungenTest, SaveTakesTheWindowPosition) {
    MonitorEinstellungen s(strDir, screen, box);
    FakeMonitorWindow fenster;
    fenster.nX = 50;
    fenster.nY = 60;
    ASSERT_NE(s.Save(&fenster), 0);
    EXPECT_EQ(s.nFensterX, 50);
    EXPECT_EQ(s.nFensterY, 60);
    EXPECT_EQ(s.nIconX, -1);
    fenster.bIstIkone = true;
    fenster.nX = 900;
    ASSERT_NE(s.Save(&fenster), 0);
    EXPECT_EQ(s.nIconX, 900);
    EXPECT_EQ(s.nIconY, 60);
    EXPECT_EQ(s.nFensterX, 50);
    fenster.bLageBekannt = false;  // the platform cannot tell: the values stay
    fenster.nX = 1;
    ASSERT_NE(s.Save(&fenster), 0);
    EXPECT_NE(DateiInhalt(strDatei).find("$3 900 60 50 60\r\n"), std::string::npos);
}

// Save builds the new content in a file with ".neu" added to the name, so a directory of that name
// makes it fail before the old file is touched. The return value 0 is the sign of it.
TEST_F(MonitorEinstellungenTest, FailedSaveLeavesTheOldFileWhole) {
    MonitorEinstellungen s = Lesen("0441|Schulz|0|0\r\n");
    const std::string strAlt = DateiInhalt(strDatei);
    ASSERT_EQ(mkdir((strDatei + ".neu").c_str(), 0700), 0);  // the new file cannot be made
    s.aVerzeichnis.SetzeName("089", "Neu");
    EXPECT_EQ(s.Save(nullptr), 0);
    EXPECT_EQ(DateiInhalt(strDatei), strAlt);
    MonitorEinstellungen t(strDir + "fehlt/", screen, box);  // no such directory
    EXPECT_EQ(t.Save(nullptr), 0);
}

// The directory line as the format defines it, field by field.
VerzeichnisEintrag ErwarteteZeile(std::string_view sZeile) {
    // The braces zero the record. The tests compare whole records with memcmp, so the reader must
    // also leave the bytes behind a short text as they are here.
    VerzeichnisEintrag e{};
    // The line must contain a '|', which RandomLine sees to. For "0441|Schulz|7|1" n1 is 4 and the
    // rest is "Schulz|7|1"; there n2 is 6, which leaves "7|1" for the two numbers.
    const size_t n1 = sZeile.find('|');
    FeldSetzen(e.szNummer, sZeile.substr(0, n1));
    std::string_view sRest = sZeile.substr(n1 + 1);
    const size_t n2 = sRest.find('|');
    // Without a second '|' n2 is npos, so the name takes the whole rest and both numbers stay 0.
    FeldSetzen(e.szName, sRest.substr(0, n2));
    if (n2 != std::string_view::npos) {
        int16_t nDienst = 0;
        uint16_t bAbweisen = 0;
        std::string_view sDienst = sRest.substr(n2 + 1);
        // The text passed still has the '|' and the last field behind the number, so just the
        // number at its start may count.
        ZahlLesen(sDienst, nDienst);
        const size_t n3 = sDienst.find('|');
        if (n3 != std::string_view::npos) ZahlLesen(sDienst.substr(n3 + 1), bAbweisen);
        e.nDienst = nDienst;
        e.bAbweisen = bAbweisen;
    }
    return e;
}

// A directory line of up to 81 bytes: long and short fields, CR, NUL and
// tabs inside, separators anywhere.
std::string RandomLine(std::mt19937& gen) {
    // The s suffix keeps the characters behind the NUL. Four of the 22 are '|', so lines with
    // several separators are common, and there is no LF, since that would make two lines of one.
    const std::string strZeichen = "0123456789||||\r\0\ta -*+"s;
    // The leading 0 makes it a directory line whatever follows; a '$' or '#' in first place would
    // make it a setting or header line.
    std::string strZeile = "0";
    const size_t nLaenge = std::uniform_int_distribution<size_t>(0, 80)(gen);
    for (size_t i = 0; i < nLaenge; ++i)
        strZeile +=
            strZeichen[std::uniform_int_distribution<size_t>(0, strZeichen.size() - 1)(gen)];
    // A line without '|' would be skipped, and the entry counts in the tests would no longer hold.
    if (strZeile.find('|') == std::string::npos) strZeile += '|';
    return strZeile;
}

TEST_F(MonitorEinstellungenTest, DirectoryLinesOfAnyShapeGiveTheFieldsTheFormatDefines) {
    // The fixed seed gives the same lines on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int nDurchlauf = 0; nDurchlauf < 300; ++nDurchlauf) {
        const std::string strZeile = RandomLine(gen);
        MonitorEinstellungen s = Lesen(szStandardDatei + strZeile + "\r\n");
        ASSERT_EQ(s.aVerzeichnis.GetCount(), 1u);
        std::string_view sZeile = strZeile;
        const VerzeichnisEintrag erwartet = ErwarteteZeile(sZeile);
        EXPECT_EQ(std::memcmp(s.aVerzeichnis.Eintrag(0), &erwartet, sizeof erwartet), 0)
            << "line '" << strZeile << "'";
    }
}

// The same lines one after another in one file, so that each is read with
// the following lines behind it and only the last at the file's end: CR LF
// and LF line ends mixed, the last line without its end.
TEST_F(MonitorEinstellungenTest, ManyLinesOfAnyShapeInOneFileGiveTheFieldsTheFormatDefines) {
    std::mt19937 gen(11);
    std::string strInhalt = szStandardDatei;
    std::vector<std::string> aZeilen;
    for (int i = 0; i < 400; ++i) {
        std::string strZeile = RandomLine(gen);
        const bool bCRLF = gen() % 2 == 0;
        strInhalt += strZeile;
        // The last line gets no line end, so a CR at its end belongs to its text and is not taken
        // off below.
        if (i < 399) strInhalt += bCRLF ? "\r\n" : "\n";
        // Without CR LF the line's own last CR is its end.
        if (i < 399 && !bCRLF && strZeile.back() == '\r') strZeile.pop_back();
        aZeilen.push_back(strZeile);
    }
    MonitorEinstellungen s = Lesen(strInhalt);
    // Entry i is compared with line i, so a line lost or doubled has to stop the test here.
    ASSERT_EQ(s.aVerzeichnis.GetCount(), aZeilen.size());
    for (uint32_t i = 0; i < aZeilen.size(); ++i) {
        const VerzeichnisEintrag erwartet = ErwarteteZeile(aZeilen[i]);
        EXPECT_EQ(std::memcmp(s.aVerzeichnis.Eintrag(i), &erwartet, sizeof erwartet), 0)
            << "line " << i << " '" << aZeilen[i] << "'";
    }
}

}  // namespace

namespace {

// A large directory read on its own thread: the settings at once, the
// entries in file order before those made meanwhile once taken in, the
// old-format message only then, and a save meanwhile loses nothing.
TEST_F(MonitorEinstellungenTest, ADirectoryReadLaterComesInAfterTheSettings) {
    // The directory lines have no third field and are of the old format, which is why a message is
    // due once they are taken in. Number 0301 followed by 1000 + i is entry i.
    std::string strInhalt = "# 0 0 -1 1 1 1023 0\r\n$0 Server\r\n$7 11\r\n";
    for (int i = 0; i < 200; ++i)
        strInhalt += "0301" + std::to_string(1000 + i) + "|Alt " + std::to_string(i) + "\r\n";
    DateiSchreiben(strDatei, strInhalt);
    // The 200 lines are far more than 100 bytes, so they are kept for later. The empty function
    // stands for the normal file reader.
    const MonitorEinstellungen::DirectoryLater later{100, {}};
    {
        MonitorEinstellungen s(strDir, screen, box, later);
        EXPECT_STREQ(s.szDDEServer, "Server");
        EXPECT_EQ(s.nNullAbLaenge, 11);
        EXPECT_TRUE(s.DirectoryPending());
        EXPECT_EQ(s.aVerzeichnis.GetCount(), 0u);
        EXPECT_FALSE(s.TakeDirectory(box)) << "not started yet";
        // Made while the file is read: it comes after the file's entries.
        s.aVerzeichnis.SetzeName("0899", "Neu");

        // Atomic because the callback sets it on the reading thread while the test polls it here.
        std::atomic<bool> bDone{false};
        s.StartReadingDirectory([&] { bDone = true; });
        // Waits at most 500 times 10 ms, about five seconds, so a thread that never finishes fails
        // the test instead of hanging it.
        for (int i = 0; i < 500 && !bDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(bDone);
        // The thread being done shows nothing yet; the message comes from TakeDirectory, on the
        // caller's own thread.
        EXPECT_TRUE(box.aShown.empty());
        ASSERT_TRUE(s.TakeDirectory(box));
        EXPECT_FALSE(s.DirectoryPending());
        ASSERT_EQ(s.aVerzeichnis.GetCount(), 201u);
        EXPECT_STREQ(s.aVerzeichnis.Eintrag(0)->szName, "Alt 0");
        EXPECT_STREQ(s.aVerzeichnis.Eintrag(199)->szName, "Alt 199");
        EXPECT_STREQ(s.aVerzeichnis.Eintrag(200)->szName, "Neu");
        EXPECT_STREQ(s.aVerzeichnis.Suche("03011100", 1)->szName, "Alt 100");
        ASSERT_EQ(box.aShown.size(), 1u);
        EXPECT_EQ(box.aShown[0].strCaption, "Meldung Rufwacht");
    }
    {
        // Saved before the thread even ran: the file keeps every entry.
        MonitorEinstellungen s(strDir, screen, box, later);
        ASSERT_TRUE(s.DirectoryPending());
        // Save has to bring in the kept lines itself here, as StartReadingDirectory was never
        // called. Writing just the empty directory would lose all 200 entries.
        ASSERT_NE(s.Save(nullptr), 0);
        MonitorEinstellungen back(strDir, screen, box);
        ASSERT_EQ(back.aVerzeichnis.GetCount(), 200u);
        EXPECT_STREQ(back.aVerzeichnis.Eintrag(199)->szName, "Alt 199");
    }
    // A small directory is read at once, as without the choice.
    MonitorEinstellungen small(strDir, screen, box, MonitorEinstellungen::DirectoryLater{});
    EXPECT_FALSE(small.DirectoryPending());
    EXPECT_EQ(small.aVerzeichnis.GetCount(), 200u);
}

// What happens while the directory is read counts as it would on a small
// file: names set meanwhile rename the file's entries, a caller registered
// meanwhile and named then keeps the name, setting lines after the
// directory lines are read and saved again, and a setting changed meanwhile
// stays as changed.
TEST_F(MonitorEinstellungenTest, WhatHappensWhileTheDirectoryIsReadCountsAsOnASmallFile) {
    std::string strInhalt = "# 0 0 -1 1 1 1023 0\r\n$0 Server\r\n$7 11\r\n";
    for (int i = 0; i < 200; ++i)
        strInhalt += "0301" + std::to_string(1000 + i) + "|Alt " + std::to_string(i) + "|0|0\r\n";
    // Setting lines behind the directory fall into the kept part, so the constructor still sees
    // "Server" and 11. The 0302 entry is the 201st of the file, at index 200.
    strInhalt += "$0 Spaeter\r\n$7 5\r\n$5 1\r\n0302|Hinten|0|1\r\n";
    DateiSchreiben(strDatei, strInhalt);
    // Holds the reading back until Go, so the changes below surely happen while the directory is
    // pending. It is declared before the settings object and so outlives it and its thread.
    HeldRead held;
    MonitorEinstellungen s(strDir, screen, box,
                           MonitorEinstellungen::DirectoryLater{
                               100, [&](const std::string& strPfad, std::string& strText) {
                                   // Called through a lambda because std::function would store a
                                   // copy of held, and Go is called on this one.
                                   return held(strPfad, strText);
                               }});
    ASSERT_TRUE(s.DirectoryPending());
    EXPECT_STREQ(s.szDDEServer, "Server");
    std::atomic<bool> bDone{false};
    s.StartReadingDirectory([&] { bDone = true; });

    // Meanwhile: a name for a number of the file, twice; a caller no entry
    // names, then named; a new number; and a setting changed by the user.
    s.aVerzeichnis.SetzeName("03011005", "Zwischen");
    s.aVerzeichnis.SetzeName("03011005", "Neu");
    s.aVerzeichnis.UnbekanntEintragen("0777");
    s.aVerzeichnis.SetzeName("0777", "Bekannt");
    // The file has this number, but the directory is still empty, so a placeholder is made for
    // now. Registered again on the whole directory, it must give way to the file's entry.
    s.aVerzeichnis.UnbekanntEintragen("0302");
    s.aVerzeichnis.SetzeName("0888", "Ganz neu");
    s.nNullAbLaenge = 8;
    EXPECT_FALSE(s.TakeDirectory(box)) << "still being read";

    held.Go();
    for (int i = 0; i < 500 && !bDone; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(bDone);
    ASSERT_TRUE(s.TakeDirectory(box));
    // The later lines changed the server name and bInitNachAnruf, which the caller must hear of to
    // apply them.
    EXPECT_TRUE(s.TakeSettingsChanged());
    EXPECT_FALSE(s.TakeSettingsChanged()) << "told once";

    // The file's 201 entries plus 0777 and 0888. The name for 03011005 and the caller 0302 fall on
    // entries of the file and add none.
    ASSERT_EQ(s.aVerzeichnis.GetCount(), 203u);
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(5)->szName, "Neu") << "renamed where it stands";
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(200)->szName, "Hinten");
    EXPECT_EQ(int(s.aVerzeichnis.Eintrag(200)->bAbweisen), 1)
        << "no placeholder over the file's entry";
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(201)->szNummer, "0777");
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(201)->szName, "Bekannt");
    EXPECT_STREQ(s.aVerzeichnis.Eintrag(202)->szName, "Ganz neu");
    EXPECT_STREQ(s.szDDEServer, "Spaeter");
    EXPECT_EQ(s.bInitNachAnruf, 1);
    EXPECT_EQ(s.nNullAbLaenge, 8) << "changed meanwhile: the change stays";

    // The saved file must carry the merged state: one value for each setting, with the user's 8
    // for $7 and neither the 11 nor the 5 of the old file.
    ASSERT_NE(s.Save(nullptr), 0);
    MonitorEinstellungen back(strDir, screen, box);
    EXPECT_STREQ(back.szDDEServer, "Spaeter");
    EXPECT_EQ(back.bInitNachAnruf, 1);
    EXPECT_EQ(back.nNullAbLaenge, 8);
    EXPECT_EQ(back.aVerzeichnis.GetCount(), 203u);
    const std::string strBack = back.DateiText();
    // The first of the two names set for this number must leave no entry of its own behind.
    EXPECT_EQ(strBack.find("03011005|Zwischen"), std::string::npos);
    EXPECT_NE(strBack.find("\r\n03011005|Neu|0|0\r\n"), std::string::npos);
}

}  // namespace
