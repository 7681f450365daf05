// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the trace sink: file output in text mode, the console fallback,
// whole long lines, C-string formatting and the separate text buffers.
#include "capi/meldungs_ausgabe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testing/fake_trace_console.h"
#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace capi {
namespace {

// Drives the sink through its three constructors and compares what arrives, byte for byte, in a
// temporary file or in a fake console. The file case reads the file back while the sink is still
// alive; the console cases look at the text the fake has collected. The default console is static
// state shared by the program, so the test that sets it also puts it back.
TEST(MeldungsAusgabe, FileSinkWritesCrLfAndStartsEmpty) {
    TestTempDir temp;
    const std::string strDatei = (temp.Path() / "Rufwacht.trc").string();
    {
        std::ofstream old(strDatei, std::ios::binary);
        // Old content gives the sink something to empty; if the sink appended instead, the
        // comparison below would start with this line.
        old << "old trace that must go\r\n";
    }
    FakeTraceConsole console;
    {
        MeldungsAusgabe sink(strDatei.c_str(), &console);
        EXPECT_TRUE(sink.IsFileSink());
        sink.Print("\n***  Anwahl: %s\n", "123");
        // No newline ends this text, so the check also covers an unfinished line reaching the
        // file.
        sink.Print("\n\n==> HandleConnectConf(): %s", sink.InfoText(0x3489));
        // Written at once, not only when the sink goes.
        EXPECT_EQ(ReadTestFile(strDatei),
                  "\r\n***  Anwahl: 123\r\n\r\n\r\n==> HandleConnectConf(): Kein Kanal verf\xFC"
                  "gbar");
    }
    // The console was handed over only as a fallback, so a file that opens must leave it unopened.
    EXPECT_EQ(console.nOpened, 0);
    EXPECT_EQ(console.strText, "");
}

// The trace holds callers' numbers: a new file is the owner's alone
// whatever the umask, and an older one readable by others is narrowed.
TEST(MeldungsAusgabe, TraceFileIsTheOwnersAlone) {
    TestTempDir temp;
    const mode_t nUmask = umask(0);
    for (const bool bOld : {false, true}) {
        const std::string strDatei = (temp.Path() / (bOld ? "alt.trc" : "neu.trc")).string();
        if (bOld) {
            std::ofstream(strDatei, std::ios::binary) << "old\r\n";
            ASSERT_EQ(chmod(strDatei.c_str(), 0644), 0);
        }
        FakeTraceConsole console;
        MeldungsAusgabe sink(strDatei.c_str(), &console);
        EXPECT_TRUE(sink.IsFileSink());
        struct stat st;
        ASSERT_EQ(stat(strDatei.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << strDatei;
    }
    umask(nUmask);
}

TEST(MeldungsAusgabe, UnopenableFileFallsBackToTheConsole) {
    TestTempDir temp;
    FakeTraceConsole console;
    // Creating a file does not create its parent directory, so this open fails.
    MeldungsAusgabe sink((temp.Path() / "no-such-dir/Rufwacht.trc").c_str(), &console);
    EXPECT_FALSE(sink.IsFileSink());
    EXPECT_EQ(console.strTitle, "ISDN-Meldungen");
    EXPECT_EQ(console.nLines, 300);
    EXPECT_EQ(console.nColumns, 80);
    EXPECT_EQ(console.nOpened, 1);
    sink.Print("\n%ld->> ProcessMessage( %s, %s )", 258L, "CAPI_CONNECT", "CAPI_SUB_INDICATION");
    EXPECT_EQ(console.strText, "\n258->> ProcessMessage( CAPI_CONNECT, CAPI_SUB_INDICATION )");
}

TEST(MeldungsAusgabe, DefaultConsoleIsTheChosenOne) {
    FakeTraceConsole console;
    MeldungsAusgabe::SetDefaultConsole(&console);
    {
        MeldungsAusgabe sink;
        sink.Print("x");
    }
    // The fake is a local object; the static pointer must let go of it before the test returns, or
    // a later sink would write to a dead object.
    MeldungsAusgabe::SetDefaultConsole(nullptr);
    EXPECT_EQ(console.strTitle, "ISDN-Meldungen");
    EXPECT_EQ(console.strText, "x");
}

TEST(MeldungsAusgabe, PrintsWholeCStrings) {
    FakeTraceConsole console;
    MeldungsAusgabe sink(console);
    // Longer than the 300-byte buffer: written whole.
    std::string strLong(1000, 'z');
    sink.Print("\n***  Info: Display = %s\n", strLong.c_str());
    EXPECT_EQ(console.strText, "\n***  Info: Display = " + strLong + "\n");
    // The fake collects text across calls, so it is emptied before each new comparison.
    console.strText.clear();
    // A "%" in the formatted text is not interpreted again.
    sink.Print("%s", "100% %s %n");
    EXPECT_EQ(console.strText, "100% %s %n");
    console.strText.clear();
    // A NUL from "%c" ends the text.
    sink.Print("\n***  Ankommender Ruf: Source-EAZ: %c\n", 0);
    // The newline after the character is lost too, as the C string stops at the NUL.
    EXPECT_EQ(console.strText, "\n***  Ankommender Ruf: Source-EAZ: ");
}

TEST(MeldungsAusgabe, EachLookupHasItsOwnBuffer) {
    FakeTraceConsole console;
    MeldungsAusgabe sink(console);
    const char* szCommand = sink.CommandText(0x02);
    // One code has two meanings: 0x02 is CAPI_CONNECT as a command and CAPI_SUB_INDICATION as a
    // subcommand.
    const char* szSub = sink.SubCommandText(0x02);
    const char* szInfo = sink.InfoText(0x3302);
    const char* szCause = sink.CauseText(0x8A);
    EXPECT_EQ(szCommand, sink.szCommandText);
    EXPECT_STREQ(szCommand, "CAPI_CONNECT");
    EXPECT_STREQ(szSub, "CAPI_SUB_INDICATION");
    EXPECT_STREQ(szInfo, "Fehler beim Aufbau D-Kanal Ebene 2");
    EXPECT_STREQ(szCause, "Kein Kanal frei");
    char szOwn[120];
    EXPECT_EQ(MeldungsAusgabe::InfoText(szOwn, 0x3202), szOwn);
    EXPECT_STREQ(szOwn, "Konflikt zwischen LISTEN-Anmeldungen");
    // The static lookup wrote only to szOwn; the member still holds the text of 0x3302.
    EXPECT_STREQ(sink.szInfoText, "Fehler beim Aufbau D-Kanal Ebene 2");
}

}  // namespace
}  // namespace capi
