// SPDX-License-Identifier: GPL-3.0-or-later
// The call log: header once per file, lines written literally and whole
// (a full disk, a torn line left before), the history.
#include "monitor/anruf_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/api/win_constants.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_text_editor.h"
#include "testing/test_verzeichnis.h"

namespace {

// Both headings are padded to 24 characters, with one space after each, as LogEintragen formats
// them. A change to the column widths there must be repeated here.
const char szKopf[] = "Rufnummer                Name                     wann angerufen\r\n";

TEST(AnrufLog, HeaderOnlyWhenCreated) {
    TestTempDir temp;
    const std::string strDir = TestVerzeichnis(temp);
    FakeTextEditor editor;
    AnrufLog log(strDir, editor);
    EXPECT_EQ(log.strDatei, strDir + "Rufwacht.tel");
    EXPECT_FALSE(DateiExistiert(log.strDatei));
    // The %s and %d show that the line is never used as a format string, and the byte FC in the
    // next call that it is not converted.
    log.LogEintragen("0891234->5 Meier %s %d 14:05  24.12.95");
    log.LogEintragen("0441 \xFC");
    EXPECT_EQ(DateiInhalt(log.strDatei), std::string(szKopf) +
                                             "0891234->5 Meier %s %d 14:05  24.12.95\r\n"
                                             "0441 \xFC\r\n");
    ASSERT_EQ(unlink(log.strDatei.c_str()), 0);  // deleted while the program runs
    // The same object must write the header again, which fails if it remembers that the file once
    // existed.
    log.LogEintragen("030");
    EXPECT_EQ(DateiInhalt(log.strDatei), std::string(szKopf) + "030\r\n");
}

TEST(AnrufLog, CannotOpenIsNoErrorAndTracedOnce) {
    FakeTextEditor editor;
    TestTempDir temp;
    AnrufLog log(TestVerzeichnis(temp) + "fehlt/", editor);
    std::vector<std::string> aTrace;
    log.SetTrace([&](const std::string& s) { aTrace.push_back(s); });
    log.LogEintragen("0441");
    log.LogEintragen("0442");
    EXPECT_FALSE(DateiExistiert(log.strDatei));
    EXPECT_EQ(aTrace, std::vector<std::string>{
                          "\n\n==> Anruf nicht in Rufwacht.tel eingetragen (Ordner fehlt)"});
}

TEST(AnrufLog, ALineLeftTornIsClosedBeforeTheNextOne) {
    TestTempDir temp;
    FakeTextEditor editor;
    AnrufLog log(TestVerzeichnis(temp), editor);
    DateiSchreiben(log.strDatei, std::string(szKopf) + "0892005");
    log.LogEintragen("0893001->5");
    EXPECT_EQ(DateiInhalt(log.strDatei), std::string(szKopf) + "0892005\r\n0893001->5\r\n");
}

// The device that is always full: every append fails with ENOSPC, traced
// once however often it happens.
TEST(AnrufLog, AFullDeviceIsTracedOnce) {
    TestTempDir temp;
    FakeTextEditor editor;
    AnrufLog log(TestVerzeichnis(temp), editor);
    ASSERT_EQ(symlink("/dev/full", log.strDatei.c_str()), 0);
    std::vector<std::string> aTrace;
    log.SetTrace([&](const std::string& s) { aTrace.push_back(s); });
    for (int i = 0; i < 3; ++i) log.LogEintragen("0891234->5 Meier");
    EXPECT_EQ(aTrace, std::vector<std::string>{
                          "\n\n==> Anruf nicht in Rufwacht.tel eingetragen (Datentr\xE4ger voll)"});
}

// The rest of the test runs in a child with a mount namespace of its own
// and a tmpfs of 4 pages as the data folder; its exit status says whether
// every expectation held. Needs the right to mount (root, as in CI).
template <class F>
void OnASmallTmpfs(F fTest) {
    TestTempDir temp;
    const std::string strDir = TestVerzeichnis(temp);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("rufwacht-test", strDir.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0)
            _exit(77);
        fTest(strDir);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus));
    if (WEXITSTATUS(nStatus) == 77) GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

// Fills the file system with one file; its path.
std::string Fill(const std::string& strDir) {
    const std::string strPfad = strDir + "voll";
    const int fd = open(strPfad.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const std::string strBlock(4096, 'x');
    while (write(fd, strBlock.data(), strBlock.size()) > 0) {
    }
    close(fd);
    return strPfad;
}

TEST(AnrufLog, OnAFullDiskALineIsWrittenWholeOrNotAtAll) {
    OnASmallTmpfs([](const std::string& strDir) {
        FakeTextEditor editor;
        AnrufLog log(strDir, editor);
        std::vector<std::string> aTrace;
        log.SetTrace([&](const std::string& s) { aTrace.push_back(s); });
        const std::string strZeile(48, '1');  // 50 bytes with CR LF

        // Full from the start: no log is left without its header.
        std::string strVoll = Fill(strDir);
        log.LogEintragen(strZeile.c_str());
        EXPECT_FALSE(DateiExistiert(log.strDatei));
        EXPECT_EQ(aTrace.size(), 1u);
        ASSERT_EQ(unlink(strVoll.c_str()), 0);

        // The log ends 30 bytes before its page is full, and the rest of the
        // disk is taken: a line fits only in part and is taken back.
        std::string strErwartet = szKopf;
        for (int i = 0; i < 80; ++i) {
            log.LogEintragen(strZeile.c_str());
            strErwartet += strZeile + "\r\n";
        }
        ASSERT_EQ(DateiInhalt(log.strDatei), strErwartet);
        ASSERT_EQ(strErwartet.size(), 4096u - 30);
        strVoll = Fill(strDir);
        aTrace.clear();
        for (const char* psz :
             {"08920059->5      Meier, Hans-Joachim", "08920060->5      Schulze, Anna-Lena"})
            log.LogEintragen(psz);
        EXPECT_EQ(DateiInhalt(log.strDatei), strErwartet);
        EXPECT_EQ(aTrace,
                  std::vector<std::string>{
                      "\n\n==> Anruf nicht in Rufwacht.tel eingetragen (Datentr\xE4ger voll)"});

        // Room again: the next call is a line of its own.
        ASSERT_EQ(unlink(strVoll.c_str()), 0);
        log.LogEintragen("08930001->5");
        EXPECT_EQ(DateiInhalt(log.strDatei), strErwartet + "08930001->5\r\n");
    });
}

TEST(AnrufLog, HistoryIconisesTheWindowAndOpensTheLog) {
    TestTempDir temp;
    const std::string strDir = TestVerzeichnis(temp);
    FakeTextEditor editor;
    FakeMonitorWindow fenster;
    AnrufLog log(strDir, editor);
    // Nothing was logged before this, so the path must reach the editor even though the log does
    // not exist.
    log.HistorieAnzeigen(&fenster);
    ASSERT_EQ(fenster.aSysKommandos.size(), 1u);
    EXPECT_EQ(fenster.aSysKommandos[0], SC_MINIMIZE);
    // The data directory is the system's own name (UTF-8): it reaches the
    // editor unconverted.
    AnrufLog logUmlaut(strDir + "B\xC3\xBCro/", editor);
    logUmlaut.HistorieAnzeigen(&fenster);
    ASSERT_EQ(editor.aOpened.size(), 2u);
    EXPECT_EQ(editor.aOpened[0], strDir + "Rufwacht.tel");
    EXPECT_EQ(editor.aOpened[1], strDir + "B\xC3\xBCro/Rufwacht.tel");
}

}  // namespace
